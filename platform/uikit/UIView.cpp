// UIView's methods. +appearance is a class method, so that a subclass's
// proxy is its own: the receiver is the class asked.
#include "UIView.h"

#include "UIAppearance.h"
#include "objc/Class.h"

struct UIViewImp {
    static Ref<UIColor> backgroundColor(UIView* self, SEL) { return self->backgroundColor_; }
    static void setBackgroundColor(UIView* self, SEL, UIColor* c) { self->backgroundColor_ = c; }
    static Ref<UIColor> tintColor(UIView* self, SEL) { return self->tintColor_; }
    static void setTintColor(UIView* self, SEL, UIColor* c) { self->tintColor_ = c; }
    static Ref<UIAppearance> appearance(objc_object* self, SEL) {
        return UIAppearance::appearanceForClass(static_cast<Class>(self));
    }
};

Class UIView::class_() {
    static const Class cls = ClassBuilder<UIView>("UIView", UIResponder::class_())
                                 .classMethod("appearance", &UIViewImp::appearance)
                                 .method("backgroundColor", &UIViewImp::backgroundColor)
                                 .method("setBackgroundColor:", &UIViewImp::setBackgroundColor)
                                 .method("tintColor", &UIViewImp::tintColor)
                                 .method("setTintColor:", &UIViewImp::setTintColor)
                                 .ivar<&UIView::backgroundColor_>("_backgroundColor")
                                 .build();
    return cls;
}

Ref<UIAppearance> UIView::appearance() {
    return send<Ref<UIAppearance>>(class_(), NYX_SEL("appearance"));
}
