// UITextInputTraits: the traits of a text input that the keyboard reads when
// the input becomes first responder, here its keyboard appearance; and the
// methods UITextField and UITextView share as text inputs (UITextInputMethods).
//
//   Ref<UITextField> field = makeView<UITextField>(UITextField::class_(), frame);
//   window->addSubview(field.get());
//   send<void>(field.get(), NYX_SEL("setKeyboardAppearance:"), UIKeyboardAppearanceDark);
//   field->becomeFirstResponder();   // the keyboard comes up, drawn dark
//
// A text input makes its traits object on first use and keeps it; its own
// -keyboardAppearance and -setKeyboardAppearance: read and write the traits'
// value through the traits' methods, so whatever replaces -[UITextInputTraits
// keyboardAppearance] decides what the input and the keyboard see.
#pragma once

#include "UIView.h"
#include "objc/Class.h"

enum UIKeyboardAppearance : long {
    UIKeyboardAppearanceDefault = 0,
    UIKeyboardAppearanceDark = 1,
    UIKeyboardAppearanceLight = 2,
};
NYX_ENCODE(UIKeyboardAppearance, "q");

class NYX_EXPORT UITextInputTraits : public NSObject {
public:
    static Class class_();

    // UIKeyboardAppearanceDefault until set.
    UIKeyboardAppearance keyboardAppearance() {
        return send<UIKeyboardAppearance>(this, NYX_SEL("keyboardAppearance"));
    }
    void setKeyboardAppearance(UIKeyboardAppearance appearance) {
        send<void>(this, NYX_SEL("setKeyboardAppearance:"), appearance);
    }

protected:
    UITextInputTraits() = default;
    friend class ClassBuilder<UITextInputTraits>;
    friend struct UITextInputTraitsImp;

    UIKeyboardAppearance keyboardAppearance_ = UIKeyboardAppearanceDefault;
};

// What a text input does as first responder. Main thread only.
struct NYX_EXPORT UITextInput {
    // The input's traits, made on first use into `slot`.
    static Ref<UITextInputTraits> traits(Ref<UITextInputTraits>& slot);
    // Takes first responder through UIResponder's own -becomeFirstResponder
    // (sent to super of `cls`) when the input is in a window, then brings up
    // the keyboard for it. NO, and no keyboard, outside a window.
    static bool become(Class cls, UIView* input, SEL cmd);
    // Gives first responder up through UIResponder's own method; the
    // keyboard goes down when the input held it.
    static bool resign(Class cls, UIView* input, SEL cmd);
    // An input that goes away while first responder takes the keyboard with it.
    static void destroyed(UIView* input);
};

// The text-input methods of a class T with a member `Ref<UITextInputTraits>
// inputTraits_`: textInputTraits, keyboardAppearance, setKeyboardAppearance:,
// canBecomeFirstResponder (YES), becomeFirstResponder, resignFirstResponder.
template <class T>
struct UITextInputMethods {
    static Ref<UITextInputTraits> textInputTraits(T* self, SEL) {
        return UITextInput::traits(self->inputTraits_);
    }
    static UIKeyboardAppearance keyboardAppearance(T* self, SEL) {
        return UITextInput::traits(self->inputTraits_)->keyboardAppearance();
    }
    static void setKeyboardAppearance(T* self, SEL, UIKeyboardAppearance appearance) {
        UITextInput::traits(self->inputTraits_)->setKeyboardAppearance(appearance);
    }
    static bool canBecomeFirstResponder(T*, SEL) { return true; }
    static bool becomeFirstResponder(T* self, SEL cmd) {
        return UITextInput::become(T::class_(), self, cmd);
    }
    static bool resignFirstResponder(T* self, SEL cmd) {
        return UITextInput::resign(T::class_(), self, cmd);
    }

    static ClassBuilder<T>& addTo(ClassBuilder<T>& builder) {
        return builder.method("textInputTraits", &textInputTraits)
            .method("keyboardAppearance", &keyboardAppearance)
            .method("setKeyboardAppearance:", &setKeyboardAppearance)
            .method("canBecomeFirstResponder", &canBecomeFirstResponder)
            .method("becomeFirstResponder", &becomeFirstResponder)
            .method("resignFirstResponder", &resignFirstResponder);
    }
};
