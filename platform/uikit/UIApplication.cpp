// UIApplication's methods and the layout pass.
#include "UIApplication.h"

#include "UIStatusBarClasses.h"
#include "UIWindow.h"
#include "objc/Class.h"
#include "objc/NoDestructor.h"

#include <algorithm>

namespace {

UIApplication* theApplication() {
    static NoDestructor<Ref<UIApplication>> app(objc_new<UIApplication>(UIApplication::class_()));
    return app->get();
}

} // namespace

struct UIApplicationImp {
    static Ref<UIApplication> sharedApplication(objc_object*, SEL) { return theApplication(); }
    static Ref<NSArray> windows(UIApplication* self, SEL) {
        return NSArray::make({self->windows_.begin(), self->windows_.end()});
    }
    static Ref<UIWindow> keyWindow(UIApplication* self, SEL) { return self->keyWindow_; }
    static Ref<NSObject> delegate(UIApplication* self, SEL) { return self->delegate_; }
    static void setDelegate(UIApplication* self, SEL, NSObject* d) { self->delegate_ = d; }
    static Ref<UIView> statusBar(UIApplication* self, SEL) {
        if (!self->statusBar_) {
            self->statusBar_ = UIStatusBarMake();
        }
        return self->statusBar_;
    }
    static Ref<UIResponder> nextResponder(UIApplication* self, SEL) {
        return objc_cast<UIResponder>(self->delegate_);
    }
};

void UIApplication::registerWindow(UIWindow* window) {
    UIApplication* app = theApplication();
    if (std::find(app->windows_.begin(), app->windows_.end(), window) == app->windows_.end()) {
        app->windows_.push_back(window);
    }
}

void UIApplication::unregisterWindow(UIWindow* window) {
    UIApplication* app = theApplication();
    std::erase(app->windows_, window);
    if (app->keyWindow_ == window) {
        app->keyWindow_ = nullptr;
    }
}

void UIApplication::makeKey(UIWindow* window) {
    theApplication()->keyWindow_ = window;
}

Class UIApplication::class_() {
    static const Class cls =
        ClassBuilder<UIApplication>("UIApplication", UIResponder::class_())
            .classMethod("sharedApplication", &UIApplicationImp::sharedApplication)
            .method("windows", &UIApplicationImp::windows)
            .method("keyWindow", &UIApplicationImp::keyWindow)
            .method("delegate", &UIApplicationImp::delegate)
            .method("setDelegate:", &UIApplicationImp::setDelegate)
            .method("statusBar", &UIApplicationImp::statusBar)
            .method("nextResponder", &UIApplicationImp::nextResponder)
            .build();
    return cls;
}

void UIApplicationRunLayoutPass() {
    Ref<NSArray> windows = UIApplication::sharedApplication()->windows();
    for (const Ref<objc_object>& window : windows->elements()) {
        send<void>(window, NYX_SEL("layoutIfNeeded"));
    }
}
