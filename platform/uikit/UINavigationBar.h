// The navigation bar, with the properties its appearance proxy carries:
// title text attributes and the bar's tint.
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
    friend struct UINavigationBarImp;

    Ref<NSDictionary> titleTextAttributes_;
    Ref<UIColor> barTintColor_;
};
