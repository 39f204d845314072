// UILayoutContainerView's layout: its navigation controller places what it
// holds.
#include "UILayoutContainerView.h"

#include "UINavigationController.h"
#include "objc/Class.h"

// Turns a layout pass of the container view into a call of layoutContent on the navigation
// controller in viewController_. For a controller of another class the cast gives null and the
// pass places nothing.
struct UILayoutContainerViewImp {
    static void layoutSubviews(UILayoutContainerView* self, SEL) {
        if (auto* nav = objc_cast<UINavigationController>(self->viewController_)) {
            nav->layoutContent();
        }
    }
};

Class UILayoutContainerView::class_() {
    static const Class cls =
        ClassBuilder<UILayoutContainerView>("UILayoutContainerView", UIView::class_())
            .method("layoutSubviews", &UILayoutContainerViewImp::layoutSubviews)
            .build();
    return cls;
}
