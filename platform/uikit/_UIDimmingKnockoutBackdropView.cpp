// _UIDimmingKnockoutBackdropView's methods: it gives itself the frosted
// backdrop's light grey when made.
#include "_UIDimmingKnockoutBackdropView.h"

#include "objc/Class.h"

// Registers a plain view subclass that overrides the initialiser alone: the superclass sets up the
// frame first, then the background colour is applied.
struct _UIDimmingKnockoutBackdropViewImp {
    static Ref<UIView> initWithFrame(_UIDimmingKnockoutBackdropView* self, SEL cmd, CGRect frame) {
        sendSuper<Ref<UIView>>(_UIDimmingKnockoutBackdropView::class_(), self, cmd, frame);
        // Writing 247.0 keeps the division in floating point, about 0.969; in integers 247 / 255
        // would be 0, which is black.
        self->setBackgroundColor(UIColor::colorWithWhite(247.0 / 255, 1.0).get()); // #F7F7F7
        return Ref<UIView>(self);
    }
};

Class _UIDimmingKnockoutBackdropView::class_() {
    static const Class cls =
        ClassBuilder<_UIDimmingKnockoutBackdropView>("_UIDimmingKnockoutBackdropView",
                                                     UIView::class_())
            .method("initWithFrame:", &_UIDimmingKnockoutBackdropViewImp::initWithFrame)
            .build();
    return cls;
}
