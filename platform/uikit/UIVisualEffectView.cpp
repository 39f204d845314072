// UIVisualEffectView's methods.
#include "UIVisualEffectView.h"

#include "UILazySubview.h"
#include "objc/Class.h"

// Builds the view from stacked subviews and keeps them the size of its bounds. Both initialisers
// end in the same set-up: the frame one creates the two permanent parts, and the effect one runs
// it first and then hands the effect to the setter. The setter owns the optional middle part, and
// layout resizes whichever parts exist at that moment.
struct UIVisualEffectViewImp {
    static Ref<UIView> initWithFrame(UIVisualEffectView* self, SEL cmd, CGRect frame) {
        sendSuper<Ref<UIView>>(UIVisualEffectView::class_(), self, cmd, frame);
        // The order of these two calls sets the stacking: backdrop at index 0, content at index 1.
        // The setter's fixed insertion index relies on it.
        lazySubview(self->backdrop_, _UIVisualEffectBackdropView::class_(), self);
        lazySubview(self->contentView_, _UIVisualEffectContentView::class_(), self);
        return Ref<UIView>(self);
    }
    static Ref<UIVisualEffectView> initWithEffect(UIVisualEffectView* self, SEL, NSObject* effect) {
        self->initWithFrame(CGRectZero);
        // Must follow the frame initialiser, since the tint is inserted between parts that it
        // creates. The bounds are still empty here, so a tint made now gets its real size from
        // layoutSubviews.
        self->setEffect(effect);
        return Ref<UIVisualEffectView>(self);
    }
    static Ref<UIView> contentView(UIVisualEffectView* self, SEL) { return self->contentView_; }
    static Ref<NSObject> effect(UIVisualEffectView* self, SEL) { return self->effect_; }
    static void setEffect(UIVisualEffectView* self, SEL, NSObject* e) {
        self->effect_ = e;
        // The old tint goes whatever the new effect is, even when the same effect is set again.
        // Clearing the field also makes layoutSubviews skip it.
        if (self->tint_) {
            self->tint_->removeFromSuperview();
            self->tint_ = nullptr;
        }
        UIBlurEffect* blur = objc_cast<UIBlurEffect>(e);
        if (!blur) {
            return;
        }
        // Above the backdrop, below the content, placed before it asks for
        // its colour.
        self->tint_ =
            makeView<_UIVisualEffectSubview>(_UIVisualEffectSubview::class_(), self->bounds());
        // With backdrop and content at 0 and 1, inserting at 1 gives backdrop 0, tint 1, content
        // 2.
        self->insertSubview(self->tint_, 1);
        self->tint_->setBackgroundColor(blur->tintColor());
    }
    static void layoutSubviews(UIVisualEffectView* self, SEL) {
        self->backdrop_->setFrame(self->bounds());
        if (self->tint_) {
            self->tint_->setFrame(self->bounds());
        }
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
