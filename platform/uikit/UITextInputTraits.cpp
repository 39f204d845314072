// UITextInputTraits' methods, and what a text input does as first responder.
#include "UITextInputTraits.h"

#include "UIKeyboard.h"
#include "UIWindow.h"

// Stores a text input's keyboard appearance and ties first-responder changes to the keyboard. The
// traits object is made on first request in the slot the caller passes. Taking first responder
// raises the keyboard; giving it up, or being destroyed while holding it, lowers it.
struct UITextInputTraitsImp {
    static UIKeyboardAppearance keyboardAppearance(UITextInputTraits* self, SEL) {
        return self->keyboardAppearance_;
    }
    static void setKeyboardAppearance(UITextInputTraits* self, SEL,
                                      UIKeyboardAppearance appearance) {
        self->keyboardAppearance_ = appearance;
    }
};

Class UITextInputTraits::class_() {
    static const Class cls =
        ClassBuilder<UITextInputTraits>("UITextInputTraits", NSObject::class_())
            .method("keyboardAppearance", &UITextInputTraitsImp::keyboardAppearance)
            .method("setKeyboardAppearance:", &UITextInputTraitsImp::setKeyboardAppearance)
            .build();
    return cls;
}

Ref<UITextInputTraits> UITextInput::traits(Ref<UITextInputTraits>& slot) {
    if (!slot) {
        slot = objc_new<UITextInputTraits>(UITextInputTraits::class_());
    }
    return slot;
}

bool UITextInput::become(Class cls, UIView* input, SEL cmd) {
    if (!input->window()) {
        return false;
    }
    // The send starts above cls, since cls's own method is what calls here and would recurse.
    if (!sendSuper<bool>(cls, input, cmd)) {
        return false;
    }
    UIKeyboard::orderIn(input);
    return true;
}

bool UITextInput::resign(Class cls, UIView* input, SEL cmd) {
    // Read before the super call, which may end the status; an input that did not hold it must
    // leave another input's keyboard up.
    const bool held = input->isFirstResponder();
    const bool resigned = sendSuper<bool>(cls, input, cmd);
    if (held && resigned) {
        UIKeyboard::orderOut();
    }
    return resigned;
}

void UITextInput::destroyed(UIView* input) {
    if (input->isFirstResponder()) {
        input->resignFirstResponder();
    }
}
