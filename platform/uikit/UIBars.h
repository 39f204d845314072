// The navigation bar and the tab bar, with the properties their appearance
// proxies carry: title text attributes and tints.
#pragma once

#include "UIView.h"
#include "foundation/NSDictionary.h"

class NYX_EXPORT UINavigationBar : public UIView {
public:
    static Class class_();
    static Ref<UIAppearance> appearance();

    Ref<NSDictionary> titleTextAttributes() {
        return send<Ref<NSDictionary>>(this, NYX_SEL("titleTextAttributes"));
    }
    void setTitleTextAttributes(NSDictionary* attributes) {
        send<void>(this, NYX_SEL("setTitleTextAttributes:"), attributes);
    }
    Ref<UIColor> barTintColor() { return send<Ref<UIColor>>(this, NYX_SEL("barTintColor")); }
    void setBarTintColor(UIColor* color) { send<void>(this, NYX_SEL("setBarTintColor:"), color); }

protected:
    UINavigationBar() = default;
    friend class ClassBuilder<UINavigationBar>;
    friend struct UIBarsImp;

    Ref<NSDictionary> titleTextAttributes_;
    Ref<UIColor> barTintColor_;
};

class NYX_EXPORT UITabBar : public UIView {
public:
    static Class class_();
    static Ref<UIAppearance> appearance();

    Ref<UIColor> barTintColor() { return send<Ref<UIColor>>(this, NYX_SEL("barTintColor")); }
    void setBarTintColor(UIColor* color) { send<void>(this, NYX_SEL("setBarTintColor:"), color); }

protected:
    UITabBar() = default;
    friend class ClassBuilder<UITabBar>;
    friend struct UIBarsImp;

    Ref<UIColor> barTintColor_;
};
