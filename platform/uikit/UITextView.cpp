// UITextView's methods: the plain-text properties.
#include "UITextView.h"

// Builds the text view's runtime class on the scroll view's from the shared text and keyboard
// methods, and gives up first responder on destruction.
UITextView::~UITextView() {
    UITextInput::destroyed(this);
}

Class UITextView::class_() {
    static const Class cls = [] {
        ClassBuilder<UITextView> builder("UITextView", UIScrollView::class_());
        UITextInputMethods<UITextView>::addTo(builder);
        return UITextMethods<UITextView>::addTo(builder).build();
    }();
    return cls;
}
