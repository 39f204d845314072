// _UIStatusBar: the modern status bar, on a system of 13 or later
// (UIStatusBarClasses.h); its foreground colour is what the time and the
// battery are drawn in.
#pragma once

#include "UIView.h"

class NYX_EXPORT _UIStatusBar : public UIView {
public:
    // The class, or nil on a system that has the legacy status bar.
    static Class class_() { return objc_getClass("_UIStatusBar"); }

    Ref<UIColor> foregroundColor() { return send<Ref<UIColor>>(this, NYX_SEL("foregroundColor")); }
    void setForegroundColor(UIColor* color) {
        send<void>(this, NYX_SEL("setForegroundColor:"), color);
    }

    // Defines the class; only the look-up hook calls it.
    static Class define();

protected:
    _UIStatusBar() = default;
    friend class ClassBuilder<_UIStatusBar>;
    template <class T>
    friend struct UIStatusBarMethods;

    Ref<UIColor> foregroundColor_;
};
