// UIWindow: the root of a view tree on screen. A window is registered with
// the application from -init until it is destroyed, starts hidden, and is
// its own window.
//
//   Ref<UIWindow> window = makeView<UIWindow>(UIWindow::class_(),
//   UIScreen::mainScreen()->bounds()); window->setRootViewController(controller);   // the
//   controller's view fills the window window->makeKeyAndVisible();
#pragma once

#include "UIView.h"
#include "UIViewController.h"

class NYX_EXPORT UIWindow : public UIView {
public:
    static Class class_();

    // Setting a controller loads its view, sizes it to the window's bounds
    // and makes it the window's content, in place of the previous
    // controller's view. The window owns the controller.
    Ref<UIViewController> rootViewController() {
        return send<Ref<UIViewController>>(this, NYX_SEL("rootViewController"));
    }
    void setRootViewController(UIViewController* controller) {
        send<void>(this, NYX_SEL("setRootViewController:"), controller);
    }
    // Shows the window, makes it the application's key window and puts the
    // application's status bar over its content, as its last subview.
    void makeKeyAndVisible() { send<void>(this, NYX_SEL("makeKeyAndVisible")); }
    bool isKeyWindow() { return send<bool>(this, NYX_SEL("isKeyWindow")); }

protected:
    UIWindow() = default;
    ~UIWindow() override;
    friend class ClassBuilder<UIWindow>;
    friend struct UIWindowImp;

    Ref<UIViewController> rootViewController_;
};
