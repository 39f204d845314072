// UICalloutBar's methods.
#include "UICalloutBar.h"

#include "UILazySubview.h"
#include "objc/Class.h"

struct UICalloutBarImp {
    static Ref<UIView> initWithFrame(UICalloutBar* self, SEL cmd, CGRect frame) {
        sendSuper<Ref<UIView>>(UICalloutBar::class_(), self, cmd, frame);
        lazySubview(self->background_, UICalloutBarBackground::class_(), self);
        return Ref<UIView>(self);
    }
    static Ref<UIView> background(UICalloutBar* self, SEL) { return self->background_; }
    static Ref<UICalloutBarButton> addButtonWithTitle(UICalloutBar* self, SEL, NSString* title) {
        Ref<UICalloutBarButton> button = makeView<UICalloutBarButton>(UICalloutBarButton::class_());
        button->setTitle(title, UIControlStateNormal);
        self->background_->addSubview(button);
        return button;
    }
    static void layoutSubviews(UICalloutBar* self, SEL) {
        self->background_->setFrame(self->bounds());
    }
};

Class UICalloutBar::class_() {
    static const Class cls =
        ClassBuilder<UICalloutBar>("UICalloutBar", UIView::class_())
            .method("initWithFrame:", &UICalloutBarImp::initWithFrame)
            .method("background", &UICalloutBarImp::background)
            .method("addButtonWithTitle:", &UICalloutBarImp::addButtonWithTitle)
            .method("layoutSubviews", &UICalloutBarImp::layoutSubviews)
            .build();
    return cls;
}
