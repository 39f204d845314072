// UIView, the base of every view, with the properties the system sets on
// every view: the background and tint colours.
#pragma once

#include "UIColor.h"
#include "UIResponder.h"

class UIAppearance;

class NYX_EXPORT UIView : public UIResponder {
public:
    static Class class_();

    // The proxy whose recorded settings apply to every view of the class.
    static Ref<UIAppearance> appearance();

    Ref<UIColor> backgroundColor() { return send<Ref<UIColor>>(this, NYX_SEL("backgroundColor")); }
    void setBackgroundColor(UIColor* color) {
        send<void>(this, NYX_SEL("setBackgroundColor:"), color);
    }
    Ref<UIColor> tintColor() { return send<Ref<UIColor>>(this, NYX_SEL("tintColor")); }
    void setTintColor(UIColor* color) { send<void>(this, NYX_SEL("setTintColor:"), color); }

protected:
    UIView() = default;
    friend class ClassBuilder<UIView>;
    friend struct UIViewImp;

    Ref<UIColor> backgroundColor_;
    Ref<UIColor> tintColor_;
};
