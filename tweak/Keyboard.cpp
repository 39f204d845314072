// Replacements of the keyboard's render configuration, the PIN keypad's
// initialiser, the keyboard dock's layout and the text input traits'
// keyboard appearance.
#include "Keyboard.h"

#include "Palette.h"

namespace nyxtone::keyboard {

bool lightKeyboardImp(objc_object*, SEL) {
    return !enableDarkKeyboard;
}
constinit decltype(lightKeyboard) lightKeyboard{&lightKeyboardImp};

// The colour goes through -setBackgroundColor:, so the background rule
// decides what is stored; a keypad the initialiser did not make (nil) is
// left alone.
Ref<UIView> pinKeypadInitWithFrameImp(UIView* self, SEL cmd, CGRect frame) {
    Ref<UIView> keypad = pinKeypadInitWithFrame.callOriginal(self, cmd, frame);
    if (enableDarkKeyboard && keypad) {
        keypad->setBackgroundColor(UIColor::colorWithWhite(kPINKeypadWhite, kPINKeypadAlpha).get());
    }
    return keypad;
}
constinit decltype(pinKeypadInitWithFrame) pinKeypadInitWithFrame{&pinKeypadInitWithFrameImp};

// On every layout pass, after UIKit's own.
void dockLayoutSubviewsImp(UIView* self, SEL cmd) {
    dockLayoutSubviews.callOriginal(self, cmd);
    if (enableDarkKeyboard) {
        self->setBackgroundColor(UIColor::blackColor().get());
    }
}
constinit decltype(dockLayoutSubviews) dockLayoutSubviews{&dockLayoutSubviewsImp};

UIKeyboardAppearance keyboardAppearanceImp(objc_object* self, SEL cmd) {
    if (enableDarkKeyboard) {
        return UIKeyboardAppearanceDark;
    }
    return keyboardAppearance.callOriginal(self, cmd);
}
constinit decltype(keyboardAppearance) keyboardAppearance{&keyboardAppearanceImp};

} // namespace nyxtone::keyboard
