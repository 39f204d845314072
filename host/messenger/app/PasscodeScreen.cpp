// The passcode screen Messenger shows when the app is locked: a title, the
// four places of the code (two entered) and the system's PIN keypad at the
// bottom, on Messenger's white.
#include "ScreenParts.h"
#include "Screens.h"
#include "uikit/DevicePINKeypad.h"
#include "uikit/UIScreen.h"

namespace screen {

void fillPasscode(Screen&, UIView* root) {
    root->setBackgroundColor(rgb(kWhite).get());
    const CGRect screenBounds = UIScreen::mainScreen()->bounds();
    const CGFloat width = screenBounds.size.width;
    Ref<UIView> title =
        label(root, "UILabel", "Enter Passcode", kBlack, CGRectMake(0, 160, width, 28));
    send<void>(title, NYX_SEL("setTextAlignment:"), NSTextAlignmentCenter);
    Ref<UIView> places = label(root, "UILabel", "\u25CF \u25CF \u25CB \u25CB", kBlack,
                               CGRectMake(0, 204, width, 28));
    places->setAccessibilityIdentifier(NSString::make("passcode-places"));
    send<void>(places, NYX_SEL("setTextAlignment:"), NSTextAlignmentCenter);
    // Above the home indicator's 34 points.
    Ref<UIView> keypad = add(root, "DevicePINKeypad",
                             CGRectMake(0, screenBounds.size.height - 34 - DevicePINKeypad::kHeight,
                                        width, DevicePINKeypad::kHeight));
    keypad->setAccessibilityIdentifier(NSString::make("passcode-keypad"));
}

} // namespace screen
