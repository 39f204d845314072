// UIControl: a view with a state (enabled, selected, highlighted) that
// buttons, switches and text fields take.
#pragma once

#include "UIView.h"

// UIControlState: normal is 0; the others are bits.
using UIControlState = unsigned long;
inline constexpr UIControlState UIControlStateNormal = 0;
inline constexpr UIControlState UIControlStateHighlighted = 1 << 0;
inline constexpr UIControlState UIControlStateDisabled = 1 << 1;
inline constexpr UIControlState UIControlStateSelected = 1 << 2;

class NYX_EXPORT UIControl : public UIView {
public:
    static Class class_();

    // The bits of the flags below that hold.
    UIControlState state() { return send<UIControlState>(this, NYX_SEL("state")); }
    bool isEnabled() { return send<bool>(this, NYX_SEL("isEnabled")); }
    void setEnabled(bool enabled) { send<void>(this, NYX_SEL("setEnabled:"), enabled); }
    bool isSelected() { return send<bool>(this, NYX_SEL("isSelected")); }
    void setSelected(bool selected) { send<void>(this, NYX_SEL("setSelected:"), selected); }
    bool isHighlighted() { return send<bool>(this, NYX_SEL("isHighlighted")); }
    void setHighlighted(bool highlighted) {
        send<void>(this, NYX_SEL("setHighlighted:"), highlighted);
    }

protected:
    UIControl() = default;
    friend class ClassBuilder<UIControl>;
    friend struct UIControlImp;

    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
};
