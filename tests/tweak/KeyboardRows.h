// What the keyboard rows' programs share: a text field in a window whose
// traits ask for an appearance, the keyboard it brings up, what a view's
// background is as UIKit holds it, and colours as identity text with alpha.
#pragma once

#include "../support/CaseNames.h"
#include "AddOnStarted.h"
#include "uikit/DevicePINKeypad.h"
#include "uikit/UIKeyboard.h"
#include "uikit/UIKeyboardDockView.h"
#include "uikit/UITextField.h"
#include "uikit/UIWindow.h"

#include <cmath>
#include <string>

// A text field asking for `appearance`, in a window, while it lives.
class TextInputScene {
public:
    explicit TextInputScene(UIKeyboardAppearance appearance) {
        window_ = makeView<UIWindow>(UIWindow::class_(), CGRectMake(0, 0, 375, 812));
        field_ = makeView<UITextField>(UITextField::class_(), CGRectMake(10, 10, 200, 30));
        window_->addSubview(field_.get());
        send<void>(field_.get(), NYX_SEL("setKeyboardAppearance:"), appearance);
    }
    ~TextInputScene() { field_->resignFirstResponder(); }
    TextInputScene(const TextInputScene&) = delete;
    TextInputScene& operator=(const TextInputScene&) = delete;

    UITextField* field() const { return field_.get(); }

    // What the field's own getter and its traits' getter answer.
    UIKeyboardAppearance fieldAppearance() const {
        return send<UIKeyboardAppearance>(field_.get(), NYX_SEL("keyboardAppearance"));
    }
    UIKeyboardAppearance traitsAppearance() const {
        return send<Ref<UITextInputTraits>>(field_.get(), NYX_SEL("textInputTraits"))
            ->keyboardAppearance();
    }

private:
    Ref<UIWindow> window_;
    Ref<UITextField> field_;
};

// The keyboard's own views, as the field brought them up.
inline UIKeyboard* keyboard() {
    return UIKeyboard::activeKeyboard().get();
}

inline UIView* dockOf(UIKeyboard* k) {
    Ref<NSArray> subviews = k->subviews();
    for (const Ref<objc_object>& v : subviews->elements()) {
        if (object_isKindOfClass(v.get(), UIKeyboardDockView::class_())) {
            return static_cast<UIView*>(v.get());
        }
    }
    ADD_FAILURE() << "the keyboard has no dock";
    return nullptr;
}

// "#RRGGBB@A": the identity text and the alpha, to two places, of the
// background UIKit's own getter answers; "nil" for none.
inline std::string backgroundOf(UIView* view) {
    Ref<UIColor> c = view ? view->backgroundColor() : nullptr;
    if (!c) {
        return "nil";
    }
    CGFloat r = 0, g = 0, b = 0, a = 0;
    c->getRed(&r, &g, &b, &a);
    char alpha[8];
    std::snprintf(alpha, sizeof alpha, "%.2f", a);
    return hex(c.get()) + "@" + alpha;
}

inline std::string opaque(unsigned rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X@1.00", rgb);
    return text;
}

// A keypad as Messenger makes one: +alloc, then -initWithFrame:.
inline Ref<UIView> makeKeypad(Class cls = DevicePINKeypad::class_()) {
    return makeView<UIView>(cls, CGRectMake(0, 0, 375, DevicePINKeypad::kHeight));
}

struct AppearanceCase {
    const char* name;
    UIKeyboardAppearance asked;
};

inline const AppearanceCase kAppearances[] = {
    {"Default", UIKeyboardAppearanceDefault},
    {"Dark", UIKeyboardAppearanceDark},
    {"Light", UIKeyboardAppearanceLight},
};
