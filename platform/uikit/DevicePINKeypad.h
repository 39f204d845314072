// DevicePINKeypad: the system's keypad for entering a passcode, digits 1 to
// 9 and 0 with a delete key in a grid of four rows. Its initialiser gives it
// the keyboard's light background through -setBackgroundColor:, and a render
// configuration of the default appearance (UIKBRenderConfig.h), whose
// -lightKeyboard its keys are drawn from (the drawing library).
#pragma once

#include "UIKBRenderConfig.h"

class NYX_EXPORT DevicePINKeypad : public UIView {
public:
    static Class class_();

    // Four rows of 54 points with 6 between them and at the edges.
    static constexpr CGFloat kHeight = 4 * 54 + 5 * 6;

    Ref<UIKBRenderConfig> renderConfig() {
        return send<Ref<UIKBRenderConfig>>(this, NYX_SEL("renderConfig"));
    }

protected:
    DevicePINKeypad() = default;
    friend class ClassBuilder<DevicePINKeypad>;
    friend struct DevicePINKeypadImp;

    Ref<UIKBRenderConfig> renderConfig_;
};
