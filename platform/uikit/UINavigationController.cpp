// UINavigationController's methods: its view, its bar and where the top
// controller's view goes.
#include "UINavigationController.h"

#include "UILayoutContainerView.h"
#include "objc/Class.h"

namespace {

// Builds the controller's view when it is first needed and places its parts. loadView makes the
// container view and the bar and adds the root controller's view; each layout pass of the
// container then calls layoutContent, which frames both. The root has to be set before the view
// loads, because loadView is the step that adds its view.
constexpr CGFloat kBarHeight = 88;

} // namespace

struct UINavigationControllerImp {
    static Ref<UINavigationController> initWithRootViewController(UINavigationController* self, SEL,
                                                                  UIViewController* root) {
        // The result of init is dropped and self is returned, so this relies on init answering the
        // same object.
        send<Ref<NSObject>>(self, NYX_SEL("init"));
        self->topViewController_ = root;
        return Ref<UINavigationController>(self);
    }
    static Ref<UINavigationBar> navigationBar(UINavigationController* self, SEL) {
        self->view(); // the bar is made with the view
        return self->navigationBar_;
    }
    static Ref<UIViewController> topViewController(UINavigationController* self, SEL) {
        return self->topViewController_;
    }
    static void loadView(UINavigationController* self, SEL) {
        Ref<UIView> view = makeView<UIView>(UILayoutContainerView::class_());
        self->navigationBar_ = makeView<UINavigationBar>(UINavigationBar::class_());
        if (self->topViewController_) {
            view->addSubview(self->topViewController_->view().get());
        }
        // Added after the content so that the bar lies on top where the content runs beneath it.
        view->addSubview(self->navigationBar_.get());
        self->setView(view.get());
    }
};

void UINavigationController::layoutContent() {
    // Reads the fields, not view(), so a call before loading places nothing instead of setting off
    // loadView.
    if (!view_ || !navigationBar_) {
        return;
    }
    const CGRect bounds = view_->bounds();
    // The bar is framed before it is handed to UIViewControllerContentFrame, so that call sees its
    // current size. In bounds 375 wide the bar becomes 375 by 88.
    navigationBar_->setFrame(CGRectMake(0, 0, bounds.size.width, kBarHeight));
    if (topViewController_) {
        topViewController_->view()->setFrame(
            UIViewControllerContentFrame(topViewController_.get(), bounds, navigationBar_.get()));
    }
}

Class UINavigationController::class_() {
    static const Class cls =
        ClassBuilder<UINavigationController>("UINavigationController", UIViewController::class_())
            .method("initWithRootViewController:",
                    &UINavigationControllerImp::initWithRootViewController)
            .method("navigationBar", &UINavigationControllerImp::navigationBar)
            .method("topViewController", &UINavigationControllerImp::topViewController)
            .method("loadView", &UINavigationControllerImp::loadView)
            .build();
    return cls;
}
