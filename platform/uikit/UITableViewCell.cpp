// UITableViewCell's methods.
#include "UITableViewCell.h"

#include "UILazySubview.h"
#include "objc/Class.h"

struct UITableViewCellImp {
    static Ref<UITableViewCell> initWithStyle(UITableViewCell* self, SEL,
                                              UITableViewCellStyle style,
                                              NSString* reuseIdentifier) {
        sendSuper<Ref<UIView>>(UITableViewCell::class_(), self, NYX_SEL("initWithFrame:"),
                               CGRectMake(0, 0, 320, 44));
        self->style_ = style;
        self->reuseIdentifier_ = reuseIdentifier;
        self->setBackgroundColor(UIColor::whiteColor());
        return Ref<UITableViewCell>(self);
    }
    static Ref<UIView> initWithFrame(UITableViewCell* self, SEL, CGRect frame) {
        Ref<UITableViewCell> cell = self->initWithStyle(UITableViewCellStyleDefault, nullptr);
        cell->setFrame(frame);
        return cell;
    }
    static Ref<NSString> reuseIdentifier(UITableViewCell* self, SEL) {
        return self->reuseIdentifier_;
    }
    static Ref<UIView> contentView(UITableViewCell* self, SEL) {
        return lazySubview(self->contentView_, UITableViewCellContentView::class_(), self);
    }
    static Ref<UILabel> textLabel(UITableViewCell* self, SEL) {
        return lazySubview(self->textLabel_, UITableViewLabel::class_(), self->contentView());
    }
    static Ref<UIImageView> imageView(UITableViewCell* self, SEL) {
        return lazySubview(self->imageView_, UIImageView::class_(), self->contentView());
    }
    // The content view fills the cell.
    static void layoutSubviews(UITableViewCell* self, SEL) {
        if (self->contentView_) {
            self->contentView_->setFrame(self->bounds());
        }
    }
};

Ref<UITableViewCell> UITableViewCell::make(UITableViewCellStyle style, NSString* reuseIdentifier,
                                           Class cls) {
    Ref<NSObject> allocated = send<Ref<NSObject>>(cls, NYX_SEL("alloc"));
    return staticRefCast<UITableViewCell>(std::move(allocated))
        ->initWithStyle(style, reuseIdentifier);
}

Class UITableViewCell::class_() {
    static const Class cls =
        ClassBuilder<UITableViewCell>("UITableViewCell", UIView::class_())
            .method("initWithStyle:reuseIdentifier:", &UITableViewCellImp::initWithStyle)
            .method("initWithFrame:", &UITableViewCellImp::initWithFrame)
            .method("reuseIdentifier", &UITableViewCellImp::reuseIdentifier)
            .method("contentView", &UITableViewCellImp::contentView)
            .method("textLabel", &UITableViewCellImp::textLabel)
            .method("imageView", &UITableViewCellImp::imageView)
            .method("layoutSubviews", &UITableViewCellImp::layoutSubviews)
            .build();
    return cls;
}
