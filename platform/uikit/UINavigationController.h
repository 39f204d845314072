// UINavigationController: a navigation bar across the top of its view, and
// the view of its top controller below or under it.
//
//   Ref<UINavigationController> nav = UINavigationController::alloc()
//       ->initWithRootViewController(inbox);
//   window->setRootViewController(nav);
//
// The top controller's view fills the navigation controller's view when the
// bar is translucent or the controller's extendedLayoutIncludesOpaqueBars is
// YES, and starts below the bar otherwise (UIViewControllerContentFrame). The
// bar is 88 points high: the status bar's 44 and its own 44.
#pragma once

#include "UINavigationBar.h"
#include "UIViewController.h"

class NYX_EXPORT UINavigationController : public UIViewController {
public:
    static Class class_();

    static Ref<UINavigationController> alloc() {
        return staticRefCast<UINavigationController>(
            send<Ref<NSObject>>(class_(), NYX_SEL("alloc")));
    }
    Ref<UINavigationController> initWithRootViewController(UIViewController* root) {
        return send<Ref<UINavigationController>>(this, NYX_SEL("initWithRootViewController:"),
                                                 root);
    }

    // Made with the controller's view.
    Ref<UINavigationBar> navigationBar() {
        return send<Ref<UINavigationBar>>(this, NYX_SEL("navigationBar"));
    }
    Ref<UIViewController> topViewController() {
        return send<Ref<UIViewController>>(this, NYX_SEL("topViewController"));
    }

    // Places the bar and the top controller's view in the controller's view;
    // sent by that view at each layout pass.
    void layoutContent();

protected:
    UINavigationController() = default;
    friend class ClassBuilder<UINavigationController>;
    friend struct UINavigationControllerImp;

    Ref<UINavigationBar> navigationBar_;
    Ref<UIViewController> topViewController_;
};
