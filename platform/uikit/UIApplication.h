// UIApplication: the process's one application object, the windows
// registered with it, its key window and its delegate; and the layout pass
// a run-loop turn makes.
//
//   UIApplication::sharedApplication()->setDelegate(appDelegate);
//   for (int turn = 0; turn < 3; ++turn) {
//       UIApplicationRunLayoutPass();
//   }
//
// Windows are held borrowed: a window registers itself in -init and leaves
// the list when it is destroyed. The application keeps its delegate (a
// strong reference here, where UIKit's is weak: the stand-in has no weak
// references, and the application outlives every delegate it is given).
// Main thread only, but for sharedApplication, which any thread may ask.
//
// URLs are opened by the installed app that declares the URL's scheme in
// its Info.plist (foundation/InstalledApps.h): the URL is delivered to that
// app, recorded in its journal on the device; nothing on the host is opened.
//
//   Ref<NSURL> url = NSURL::URLWithString("mailto:help@larkspan.example"_ns);
//   if (app->canOpenURL(url)) {
//       app->openURL(url, NSDictionary::make({}), nullptr);
//   }
#pragma once

#include "UIResponder.h"
#include "foundation/NSArray.h"
#include "foundation/NSBlock.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSURL.h"

#include <vector>

class UIView;
class UIWindow;

class NYX_EXPORT UIApplication : public UIResponder {
public:
    static Class class_();

    static Ref<UIApplication> sharedApplication() {
        return send<Ref<UIApplication>>(class_(), NYX_SEL("sharedApplication"));
    }

    // The registered windows, oldest first, as a new array.
    Ref<NSArray> windows() { return send<Ref<NSArray>>(this, NYX_SEL("windows")); }
    // The window that last received makeKeyAndVisible, while it lives.
    Ref<UIWindow> keyWindow() { return send<Ref<UIWindow>>(this, NYX_SEL("keyWindow")); }
    Ref<NSObject> delegate() { return send<Ref<NSObject>>(this, NYX_SEL("delegate")); }
    void setDelegate(NSObject* delegate) { send<void>(this, NYX_SEL("setDelegate:"), delegate); }
    // The system's status bar, of the class this system has
    // (UIStatusBarClasses.h), made on first request; the key window shows it
    // over its content (UIWindow.h).
    Ref<UIView> statusBar() { return send<Ref<UIView>>(this, NYX_SEL("statusBar")); }

    // Whether an installed app declares the URL's scheme (ASCII case aside).
    // NO for nil and for a URL without a scheme.
    bool canOpenURL(NSURL* url) { return send<bool>(this, NYX_SEL("canOpenURL:"), url); }
    // Delivers the URL to the app canOpenURL: finds, appending it to that
    // app's journal. The options are accepted and not consulted. The
    // completion handler, when given, is called before this returns with an
    // NSNumber: YES when the URL was delivered, NO when no app declares its
    // scheme or the journal could not be written (which is logged).
    void openURL(NSURL* url, NSDictionary* options, NSBlock* completion) {
        send<void>(this, NYX_SEL("openURL:options:completionHandler:"), url, options, completion);
    }

    // Used by UIWindow.
    static void registerWindow(UIWindow* window);
    static void unregisterWindow(UIWindow* window);
    static void makeKey(UIWindow* window);

private:
    UIApplication() = default;
    friend class ClassBuilder<UIApplication>;
    friend struct UIApplicationImp;

    std::vector<UIWindow*> windows_;
    UIWindow* keyWindow_ = nullptr;
    Ref<NSObject> delegate_;
    Ref<UIView> statusBar_;
};

// One turn of the run loop's layout: sends layoutIfNeeded to every
// registered window, oldest first, so that every view marked as needing
// layout in a window is laid out once, parents before children (UIView.h).
// Views a layout marks again wait for the next call.
NYX_EXPORT void UIApplicationRunLayoutPass();
