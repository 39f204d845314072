// UIApplication's methods and the layout pass.
#include "UIApplication.h"

#include "UIStatusBarClasses.h"
#include "UIWindow.h"
#include "foundation/InstalledApps.h"
#include "foundation/NSLog.h"
#include "foundation/NSNumber.h"
#include "objc/Class.h"
#include "objc/NoDestructor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Keeps one application object for the process, made the first time it is asked for and never
// destroyed. The static window functions write the list and key-window pointer that the message
// implementations read. Those pointers own nothing, so a window must be unregistered before it
// goes away. Opening a URL finds an installed app by scheme, then hands the URL over.
UIApplication* theApplication() {
    static NoDestructor<Ref<UIApplication>> app(objc_new<UIApplication>(UIApplication::class_()));
    return app->get();
}

// The app that would open the URL on the current device.
std::optional<apps::InstalledApp> appFor(NSURL* url) {
    // The cast turns nil, or an object that is not a URL, into nil, so both end as "no app", just
    // as a URL without a scheme does.
    Ref<NSString> scheme = objc_cast<NSURL>(url) ? url->scheme() : nullptr;
    return scheme ? apps::appForScheme(device::DeviceFs(), scheme->text()) : std::nullopt;
}

} // namespace

struct UIApplicationImp {
    static bool canOpenURL(UIApplication*, SEL, NSURL* url) { return appFor(url).has_value(); }
    static void openURL(UIApplication*, SEL, NSURL* url, NSDictionary*, NSBlock* completion) {
        bool delivered = false;
        if (std::optional<apps::InstalledApp> app = appFor(url)) {
            // The URL can be used unchecked here, because appFor finds no app for nil.
            const std::string text = url->absoluteString()->text();
            delivered = apps::deliverURL(device::DeviceFs(), *app, text);
            if (!delivered) {
                NSLog("openURL: cannot deliver %s to %s: %s", text.c_str(),
                      app->bundleIdentifier.c_str(), std::strerror(errno));
            }
        }
        // Runs on every path, so a caller also hears NO when no app matched or delivery failed.
        if (completion) {
            completion->invoke(NSNumber::numberWithBool(delivered));
        }
    }
    static Ref<UIApplication> sharedApplication(objc_object*, SEL) { return theApplication(); }
    static Ref<NSArray> windows(UIApplication* self, SEL) {
        // The array is a snapshot: later registrations do not change it.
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
    static UIResponder* nextResponder(UIApplication* self, SEL) {
        // The delegate continues the responder chain only if it is itself a responder; otherwise
        // the chain ends here with nil.
        return objc_cast<UIResponder>(self->delegate_.get());
    }
};

void UIApplication::registerWindow(UIWindow* window) {
    UIApplication* app = theApplication();
    // Registering a window twice keeps its first place in the list, so it is laid out once per
    // pass.
    if (std::find(app->windows_.begin(), app->windows_.end(), window) == app->windows_.end()) {
        app->windows_.push_back(window);
    }
}

void UIApplication::unregisterWindow(UIWindow* window) {
    UIApplication* app = theApplication();
    std::erase(app->windows_, window);
    // Without this, keyWindow would make a reference from a dangling pointer.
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
            .method("canOpenURL:", &UIApplicationImp::canOpenURL)
            .method("openURL:options:completionHandler:", &UIApplicationImp::openURL)
            .build();
    return cls;
}

void UIApplicationRunLayoutPass() {
    Ref<NSArray> windows = UIApplication::sharedApplication()->windows();
    // Iterates over the array from windows(), not the live list, so a layout that registers or
    // removes a window cannot invalidate the loop.
    for (const Ref<objc_object>& window : windows->elements()) {
        send<void>(window, NYX_SEL("layoutIfNeeded"));
    }
}
