// UISwitch: an on/off control of a fixed size (51 by 31 points): whatever
// frame it is given, it keeps its origin and takes that size. UIKit's
// drawing library draws its track, in the on colour while it is on, and its
// knob (UISwitchDrawing.cpp).
#pragma once

#include "UIControl.h"

class NYX_EXPORT UISwitch : public UIControl {
public:
    static Class class_();

    static constexpr CGSize kSize{51, 31};

    bool isOn() { return send<bool>(this, NYX_SEL("isOn")); }
    void setOn(bool on) { send<void>(this, NYX_SEL("setOn:"), on); }
    // The colour of the track when on, and of the knob; nil for the system's.
    Ref<UIColor> onTintColor() { return send<Ref<UIColor>>(this, NYX_SEL("onTintColor")); }
    void setOnTintColor(UIColor* color) { send<void>(this, NYX_SEL("setOnTintColor:"), color); }
    Ref<UIColor> thumbTintColor() { return send<Ref<UIColor>>(this, NYX_SEL("thumbTintColor")); }
    void setThumbTintColor(UIColor* color) {
        send<void>(this, NYX_SEL("setThumbTintColor:"), color);
    }

protected:
    UISwitch() = default;
    friend class ClassBuilder<UISwitch>;
    friend struct UISwitchImp;

    bool on_ = false;
    Ref<UIColor> onTintColor_;
    Ref<UIColor> thumbTintColor_;
};
