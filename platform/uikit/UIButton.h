// UIButton: a control with a title per state, shown by its title label.
//
//   Ref<UIButton> send = UIButton::buttonWithType(UIButtonTypeSystem);
//   send->setTitle(NSString::make("Send"), UIControlStateNormal);
//   send->setTitleColor(blue, UIControlStateNormal);   // reaches the label's setTextColor:
//
// The title label, of class UIButtonLabel, is made on first request and is
// a subview of the button. Setting a title or title colour for the state
// the button is in (or for the normal state while the button's state has
// none of its own) passes it on to the label through the label's setText:
// and setTextColor:. A state without a title or colour answers the normal
// state's.
#pragma once

#include "UIButtonLabel.h"
#include "UIControl.h"

#include <utility>
#include <vector>

using UIButtonType = long;
inline constexpr UIButtonType UIButtonTypeCustom = 0;
inline constexpr UIButtonType UIButtonTypeSystem = 1;

class NYX_EXPORT UIButton : public UIControl {
public:
    static Class class_();

    static Ref<UIButton> buttonWithType(UIButtonType type) {
        return send<Ref<UIButton>>(class_(), NYX_SEL("buttonWithType:"), type);
    }
    UIButtonType buttonType() { return send<UIButtonType>(this, NYX_SEL("buttonType")); }

    Ref<UILabel> titleLabel() { return send<Ref<UILabel>>(this, NYX_SEL("titleLabel")); }
    void setTitle(NSString* title, UIControlState state) {
        send<void>(this, NYX_SEL("setTitle:forState:"), title, state);
    }
    Ref<NSString> titleForState(UIControlState state) {
        return send<Ref<NSString>>(this, NYX_SEL("titleForState:"), state);
    }
    void setTitleColor(UIColor* color, UIControlState state) {
        send<void>(this, NYX_SEL("setTitleColor:forState:"), color, state);
    }
    Ref<UIColor> titleColorForState(UIControlState state) {
        return send<Ref<UIColor>>(this, NYX_SEL("titleColorForState:"), state);
    }

protected:
    UIButton() = default;
    friend class ClassBuilder<UIButton>;
    friend struct UIButtonImp;

    using PerState = std::vector<std::pair<UIControlState, Ref<objc_object>>>;

    UIButtonType type_ = UIButtonTypeCustom;
    Ref<UIButtonLabel> titleLabel_;
    PerState titles_;
    PerState titleColors_;
};
