// UITableViewHeaderFooterView's methods.
#include "UITableViewHeaderFooterView.h"

#include "UILazySubview.h"
#include "objc/Class.h"

struct UITableViewHeaderFooterViewImp {
    static Ref<UITableViewHeaderFooterView>
    initWithReuseIdentifier(UITableViewHeaderFooterView* self, SEL, NSString* reuseIdentifier) {
        sendSuper<Ref<UIView>>(UITableViewHeaderFooterView::class_(), self,
                               NYX_SEL("initWithFrame:"), CGRectZero);
        self->reuseIdentifier_ = reuseIdentifier;
        return Ref<UITableViewHeaderFooterView>(self);
    }
    static Ref<NSString> reuseIdentifier(UITableViewHeaderFooterView* self, SEL) {
        return self->reuseIdentifier_;
    }
    static Ref<UIView> contentView(UITableViewHeaderFooterView* self, SEL) {
        return lazySubview(self->contentView_, _UITableViewHeaderFooterContentView::class_(), self);
    }
    static Ref<UILabel> textLabel(UITableViewHeaderFooterView* self, SEL) {
        return lazySubview(self->textLabel_, _UITableViewHeaderFooterViewLabel::class_(),
                           self->contentView());
    }
};

Ref<UITableViewHeaderFooterView> UITableViewHeaderFooterView::make(NSString* reuseIdentifier,
                                                                   Class cls) {
    Ref<NSObject> allocated = send<Ref<NSObject>>(cls, NYX_SEL("alloc"));
    return staticRefCast<UITableViewHeaderFooterView>(std::move(allocated))
        ->initWithReuseIdentifier(reuseIdentifier);
}

Class UITableViewHeaderFooterView::class_() {
    static const Class cls =
        ClassBuilder<UITableViewHeaderFooterView>("UITableViewHeaderFooterView", UIView::class_())
            .method("initWithReuseIdentifier:",
                    &UITableViewHeaderFooterViewImp::initWithReuseIdentifier)
            .method("reuseIdentifier", &UITableViewHeaderFooterViewImp::reuseIdentifier)
            .method("contentView", &UITableViewHeaderFooterViewImp::contentView)
            .method("textLabel", &UITableViewHeaderFooterViewImp::textLabel)
            .build();
    return cls;
}
