// UITableViewCell's methods.
#include "UITableViewCell.h"

#include "UILazySubview.h"
#include "objc/Class.h"

// Builds a table cell whose content view, label and image view are made on demand, and lays out
// those that exist. Asking for the label or the image view asks for the content view first, since
// it is their parent. Layout reads the fields and not the accessors, so a pass does not create
// views the cell never needed.
struct UITableViewCellImp {
    static Ref<UITableViewCell> initWithStyle(UITableViewCell* self, SEL,
                                              UITableViewCellStyle style,
                                              NSString* reuseIdentifier) {
        // A starting size only: this initialiser takes no frame, so the cell is 320 by 44 until it
        // is given one.
        sendSuper<Ref<UIView>>(UITableViewCell::class_(), self, NYX_SEL("initWithFrame:"),
                               CGRectMake(0, 0, 320, 44));
        self->style_ = style;
        self->reuseIdentifier_ = reuseIdentifier;
        self->setBackgroundColor(UIColor::whiteColor());
        return Ref<UITableViewCell>(self);
    }
    static Ref<UIView> initWithFrame(UITableViewCell* self, SEL, CGRect frame) {
        // Sent as a message, so a subclass that replaces initWithStyle:reuseIdentifier: still has
        // its set-up run for a cell made with a frame. The frame is set afterwards because that
        // initialiser applies its own.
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
    // The content view fills the cell; inside it the image view, when the
    // cell has made one, sits 16 points in at its image's size, centred
    // vertically, and the text label takes the rest of the width, 16 points
    // in from the image (or the edge) and from the right: all of the height,
    // or the upper half in the subtitle style, whose lower half is the
    // detail's.
    static void layoutSubviews(UITableViewCell* self, SEL) {
        // Without a content view there is no label or image view to place either.
        if (!self->contentView_) {
            return;
        }
        const CGRect bounds = self->bounds();
        self->contentView_->setFrame(bounds);
        constexpr CGFloat kInset = 16;
        CGFloat textX = kInset;
        if (self->imageView_) {
            const CGSize size = self->imageView_->image() ? self->imageView_->image()->size()
                                                          : CGSizeZero;
            // In a 44 point high cell, a 28 by 28 image gets the frame (16, 8, 28, 28).
            self->imageView_->setFrame(CGRectMake(kInset, (bounds.size.height - size.height) / 2,
                                                  size.width, size.height));
            // An image view without an image takes no room, so the text stays at 16 and not at 32.
            // With the 28 point image it starts at 16 + 28 + 16 = 60.
            if (size.width > 0) {
                textX += size.width + kInset;
            }
        }
        if (self->textLabel_) {
            // In a 320 point wide cell this gives 288 without an image and 244 with the 28 point
            // one. It is negative in a very narrow cell, hence the floor of 0 below.
            const CGFloat width = bounds.size.width - textX - kInset;
            const bool subtitle = self->style_ == UITableViewCellStyleSubtitle;
            const CGFloat height = subtitle ? bounds.size.height / 2 : bounds.size.height;
            // The subtitle style starts 4 points down and gives up those 4 points of height, so
            // the label still ends at the middle: in a 44 point cell, y = 4 and height 18 end at
            // 22.
            self->textLabel_->setFrame(CGRectMake(textX, subtitle ? 4 : 0, width > 0 ? width : 0,
                                                  subtitle ? height - 4 : height));
        }
    }
};

Ref<UITableViewCell> UITableViewCell::make(UITableViewCellStyle style, NSString* reuseIdentifier,
                                           Class cls) {
    // The message goes to `cls`, so a subclass gets an instance of its own. The cast below is
    // static and checks nothing: `cls` has to be UITableViewCell or a subclass of it.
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
