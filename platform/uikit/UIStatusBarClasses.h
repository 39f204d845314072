// Which status bar the system has. A system before 13 has the legacy
// `UIStatusBar`, 13 and later the modern `_UIStatusBar` (UIDevice.h: the
// device's system version); the other class does not exist, so
// objc_getClass answers nil for its name. The class is defined on the first
// look-up of either name, through the runtime's class look-up hook, once the
// process knows its device, and the choice holds for the rest of the
// process. Both classes have the same shape: a view with a `foregroundColor`
// (black, the dark content a light app asks for, until set), in which the
// window draws the time and the battery.
#pragma once

#include "UIView.h"
#include "objc/Class.h"

// The status bar class of this system, defined on first use.
NYX_EXPORT Class UIStatusBarSystemClass();

// A new status bar of this system's class, 44 points high across the screen.
NYX_EXPORT Ref<UIView> UIStatusBarMake();

// Runs `addition` on the status bar class: now when it is defined, else
// once it is. UIKit's drawing library adds the bar's drawing this way, since
// it may be loaded before the class exists. One addition; a later call
// replaces an addition not yet run.
NYX_EXPORT void UIStatusBarWhenDefined(void (*addition)(Class cls));

// Installs the look-up hook; UIKit's registration calls it when the library
// is loaded.
void UIStatusBarInstallClassHook();

// The methods both status bar classes register; `T` is the class's C++ type,
// with a `Ref<UIColor> foregroundColor_`.
template <class T>
struct UIStatusBarMethods {
    static Ref<UIColor> foregroundColor(T* self, SEL) {
        return self->foregroundColor_ ? self->foregroundColor_ : UIColor::blackColor();
    }
    static void setForegroundColor(T* self, SEL, UIColor* color) { self->foregroundColor_ = color; }
    static Class define(std::string_view name) {
        return ClassBuilder<T>(name, UIView::class_())
            .method("foregroundColor", &foregroundColor)
            .method("setForegroundColor:", &setForegroundColor)
            .build();
    }
};
