// The keyboard as the dark-keyboard switch wants it: text input traits that
// ask for the dark appearance, render configurations that are not light, the
// keyboard's dock on black and the PIN keypad on a translucent dark grey.
// With the switch off, render configurations report light and the other
// three leave UIKit as it is. These four are the only replacements that read
// the switch.
//
// Each replacement is one object holding the function and the slot that
// receives what it replaced (callOriginal); the replacement table installs
// them.
#pragma once

#include "substrate/Substrate.h"
#include "uikit/UITextInputTraits.h"

namespace nyxtone::keyboard {

using substrate::Replacement;

extern Replacement<bool (*)(objc_object*, SEL)> lightKeyboard;
extern Replacement<Ref<UIView> (*)(UIView*, SEL, CGRect)> pinKeypadInitWithFrame;
extern Replacement<void (*)(UIView*, SEL)> dockLayoutSubviews;
extern Replacement<UIKeyboardAppearance (*)(objc_object*, SEL)> keyboardAppearance;

// The PIN keypad's background with the dark keyboard: white 40/255 at 0.7.
inline constexpr CGFloat kPINKeypadWhite = 40.0 / 255.0;
inline constexpr CGFloat kPINKeypadAlpha = 0.7;

} // namespace nyxtone::keyboard
