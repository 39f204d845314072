// UIKeyboard: the system keyboard, which comes up when a text input becomes
// first responder (UITextInputTraits.h) and goes down when it resigns. It
// lives in a window of its own (UIRemoteKeyboardWindow) over the app's, at
// the bottom of the screen, and holds the keyboard's dock
// (UIKeyboardDockView) along its lower edge.
//
//   field->becomeFirstResponder();
//   UIKeyboard::activeKeyboard()->renderConfig()->lightKeyboard();  // from the field's traits
//
// Coming up for an input, the keyboard takes a new render configuration
// (UIKBRenderConfig.h) for the keyboard appearance the input's traits answer
// at that moment, and lays itself out at once. Each layout pass sets its
// background, and its dock's, from the configuration's -lightKeyboard; its
// keys are drawn from it too (the drawing library). Main thread only.
#pragma once

#include "UIKBRenderConfig.h"

class NYX_EXPORT UIKeyboard : public UIView {
public:
    static Class class_();

    // 216 points on every device: the keys, then the dock.
    static constexpr CGFloat kHeight = 216;
    static constexpr CGFloat kDockHeight = 44;
    // The keyboard's own colours, 0xRRGGBB: its background (and its dock's)
    // and its keys, light and dark.
    static constexpr unsigned kLightBackground = 0xD1D4D9;
    static constexpr unsigned kDarkBackground = 0x2B2B2B;
    static constexpr unsigned kLightKey = 0xFFFFFF;
    static constexpr unsigned kDarkKey = 0x6B6B6B;
    // One of those colours as a new opaque colour.
    static Ref<UIColor> colorOf(unsigned rgb) {
        return UIColor::colorWithRed(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                                     (rgb & 0xFF) / 255.0, 1.0);
    }

    // The process's keyboard in its window, made hidden on first use and
    // kept for the life of the process (borrowed by the caller).
    static Ref<UIKeyboard> activeKeyboard() {
        return send<Ref<UIKeyboard>>(class_(), NYX_SEL("activeKeyboard"));
    }

    // Light until the keyboard first comes up.
    Ref<UIKBRenderConfig> renderConfig() {
        return send<Ref<UIKBRenderConfig>>(this, NYX_SEL("renderConfig"));
    }
    // Marks the keyboard and its dock as needing layout.
    void setRenderConfig(UIKBRenderConfig* config) {
        send<void>(this, NYX_SEL("setRenderConfig:"), config);
    }

    // Whether the keyboard of `view`'s configuration is light: the
    // configuration of the nearest UIKeyboard among `view` and its
    // ancestors; light when there is none.
    static bool isLight(UIView* view);

    // Used by the text inputs: brings the keyboard up for `input`, and down.
    static void orderIn(UIResponder* input);
    static void orderOut();

protected:
    UIKeyboard() = default;
    friend class ClassBuilder<UIKeyboard>;
    friend struct UIKeyboardImp;

    Ref<UIKBRenderConfig> renderConfig_;
};
