// UIWindow's methods.
#include "UIWindow.h"

#include "UIApplication.h"
#include "objc/Class.h"

// Ties a window's life to the application's record of windows and manages the content it shows.
// Initialising hides and registers the window, installing a controller swaps that controller's
// view in as a subview, and making it key reveals it. Which window is key is not stored here but
// asked of the application each time.
struct UIWindowImp {
    static Ref<UIView> initWithFrame(UIWindow* self, SEL cmd, CGRect frame) {
        Ref<UIView> view = sendSuper<Ref<UIView>>(UIWindow::class_(), self, cmd, frame);
        self->setHidden(true);
        UIApplication::registerWindow(self);
        return view;
    }

    static Ref<UIViewController> rootViewController(UIWindow* self, SEL) {
        return self->rootViewController_;
    }
    static void setRootViewController(UIWindow* self, SEL, UIViewController* controller) {
        // Setting the current controller again changes nothing, so its view is neither removed nor
        // resized.
        if (controller == self->rootViewController_.get()) {
            return;
        }
        // This has to come before the field is overwritten, which is the way to the old view.
        // Asking isViewLoaded first avoids loading a view merely to remove it.
        if (self->rootViewController_ && self->rootViewController_->isViewLoaded()) {
            self->rootViewController_->view()->removeFromSuperview();
        }
        self->rootViewController_ = controller;
        // With nil the window is left without a controller, the old view having already been taken
        // out above.
        if (!controller) {
            return;
        }
        Ref<UIView> content = controller->view();
        content->setFrame(self->bounds());
        self->addSubview(content);
    }

    // The key window shows the system's status bar over everything it
    // holds: the bar is moved into it as its last subview.
    static void makeKeyAndVisible(UIWindow* self, SEL) {
        UIApplication::makeKey(self);
        self->setHidden(false);
        self->addSubview(UIApplication::sharedApplication()->statusBar());
    }
    static bool isKeyWindow(UIWindow* self, SEL) {
        return UIApplication::sharedApplication()->keyWindow().get() == self;
    }
    // The application lives for the process.
    static UIResponder* nextResponder(UIWindow*, SEL) {
        return UIApplication::sharedApplication().get();
    }
};

// Ends the registration made in initWithFrame:. The body runs before the members are destroyed, so
// the root controller is still held during the call.
UIWindow::~UIWindow() {
    UIApplication::unregisterWindow(this);
}

// The class is built once, on the first call. The selector strings must match those the header's
// wrappers send, or a call would not reach these implementations.
Class UIWindow::class_() {
    static const Class cls =
        ClassBuilder<UIWindow>("UIWindow", UIView::class_())
            .method("initWithFrame:", &UIWindowImp::initWithFrame)
            .method("rootViewController", &UIWindowImp::rootViewController)
            .method("setRootViewController:", &UIWindowImp::setRootViewController)
            .method("makeKeyAndVisible", &UIWindowImp::makeKeyAndVisible)
            .method("isKeyWindow", &UIWindowImp::isKeyWindow)
            .method("nextResponder", &UIWindowImp::nextResponder)
            .build();
    return cls;
}
