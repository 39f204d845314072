// UIStatusBar: the legacy status bar, on a system before 13
// (UIStatusBarClasses.h); its foreground colour is what the time and the
// battery are drawn in.
#pragma once

#include "UIView.h"

class NYX_EXPORT UIStatusBar : public UIView {
public:
    // The class, or nil on a system that has the modern status bar.
    static Class class_() { return objc_getClass("UIStatusBar"); }

    Ref<UIColor> foregroundColor() { return send<Ref<UIColor>>(this, NYX_SEL("foregroundColor")); }
    void setForegroundColor(UIColor* color) {
        send<void>(this, NYX_SEL("setForegroundColor:"), color);
    }

    // Defines the class; only the look-up hook calls it.
    static Class define();

protected:
    UIStatusBar() = default;
    friend class ClassBuilder<UIStatusBar>;
    template <class T>
    friend struct UIStatusBarMethods;

    Ref<UIColor> foregroundColor_;
};
