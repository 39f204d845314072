// The tab bar, with the property its appearance proxy carries: the bar's tint.
#pragma once

#include "UIView.h"

class NYX_EXPORT UITabBar : public UIView {
public:
    static Class class_();
    static Ref<UIAppearance> appearance();

    Ref<UIColor> barTintColor() { return send<Ref<UIColor>>(this, NYX_SEL("barTintColor")); }
    void setBarTintColor(UIColor* color) { send<void>(this, NYX_SEL("setBarTintColor:"), color); }

protected:
    UITabBar() = default;
    friend class ClassBuilder<UITabBar>;
    friend struct UITabBarImp;

    Ref<UIColor> barTintColor_;
};
