// UICalloutBarBackground's methods.
#include "UICalloutBarBackground.h"

#include "objc/Class.h"
#include "quartzcore/CALayer.h"

// Sets up the edit menu's backdrop as it is made: after UIView's own initialiser it rounds the
// layer's corners and turns on clipping, without which the buttons and dividers inside could show
// past the curve.
struct UICalloutBarBackgroundImp {
    static Ref<UIView> initWithFrame(UICalloutBarBackground* self, SEL cmd, CGRect frame) {
        sendSuper<Ref<UIView>>(UICalloutBarBackground::class_(), self, cmd, frame);
        self->layer()->setCornerRadius(8);
        self->setClipsToBounds(true);
        return Ref<UIView>(self);
    }
};

Class UICalloutBarBackground::class_() {
    static const Class cls =
        ClassBuilder<UICalloutBarBackground>("UICalloutBarBackground", UIView::class_())
            .method("initWithFrame:", &UICalloutBarBackgroundImp::initWithFrame)
            .build();
    return cls;
}
