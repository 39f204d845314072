// UIKBRenderConfig: how the keyboard draws itself, chosen from the keyboard
// appearance of the text input it serves. The keyboard, its dock and the PIN
// keypad ask -lightKeyboard each time they lay out or draw, so whatever
// replaces that method decides whether they come out light or dark.
//
//   Ref<UIKBRenderConfig> config = UIKBRenderConfig::configForAppearance(UIKeyboardAppearanceDark);
//   config->lightKeyboard();   // NO
#pragma once

#include "UITextInputTraits.h"

class NYX_EXPORT UIKBRenderConfig : public NSObject {
public:
    static Class class_();

    // A new configuration: dark for UIKeyboardAppearanceDark, light for the
    // default and the light appearance, and for any other value.
    static Ref<UIKBRenderConfig> configForAppearance(UIKeyboardAppearance appearance) {
        return send<Ref<UIKBRenderConfig>>(class_(), NYX_SEL("configForAppearance:"), appearance);
    }

    bool lightKeyboard() { return send<bool>(this, NYX_SEL("lightKeyboard")); }

protected:
    UIKBRenderConfig() = default;
    friend class ClassBuilder<UIKBRenderConfig>;
    friend struct UIKBRenderConfigImp;

    bool light_ = true;
};
