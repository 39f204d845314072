// UIVisualEffectView's methods.
#include "UIVisualEffectView.h"

#include "UILazySubview.h"
#include "objc/Class.h"

struct UIVisualEffectViewImp {
    static Ref<UIView> initWithFrame(UIVisualEffectView* self, SEL cmd, CGRect frame) {
        sendSuper<Ref<UIView>>(UIVisualEffectView::class_(), self, cmd, frame);
        lazySubview(self->backdrop_, _UIVisualEffectBackdropView::class_(), self);
        lazySubview(self->contentView_, _UIVisualEffectContentView::class_(), self);
        return Ref<UIView>(self);
    }
    static Ref<UIVisualEffectView> initWithEffect(UIVisualEffectView* self, SEL, NSObject* effect) {
        self->initWithFrame(CGRectZero);
        self->setEffect(effect);
        return Ref<UIVisualEffectView>(self);
    }
    static Ref<UIView> contentView(UIVisualEffectView* self, SEL) { return self->contentView_; }
    static Ref<NSObject> effect(UIVisualEffectView* self, SEL) { return self->effect_; }
    static void setEffect(UIVisualEffectView* self, SEL, NSObject* e) { self->effect_ = e; }
    // Backdrop and content both fill the view.
    static void layoutSubviews(UIVisualEffectView* self, SEL) {
        self->backdrop_->setFrame(self->bounds());
        self->contentView_->setFrame(self->bounds());
    }
};

Class UIVisualEffectView::class_() {
    static const Class cls =
        ClassBuilder<UIVisualEffectView>("UIVisualEffectView", UIView::class_())
            .method("initWithFrame:", &UIVisualEffectViewImp::initWithFrame)
            .method("initWithEffect:", &UIVisualEffectViewImp::initWithEffect)
            .method("contentView", &UIVisualEffectViewImp::contentView)
            .method("effect", &UIVisualEffectViewImp::effect)
            .method("setEffect:", &UIVisualEffectViewImp::setEffect)
            .method("layoutSubviews", &UIVisualEffectViewImp::layoutSubviews)
            .build();
    return cls;
}
