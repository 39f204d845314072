// UITextView's methods: the plain-text properties.
#include "UITextView.h"

Class UITextView::class_() {
    static const Class cls = [] {
        ClassBuilder<UITextView> builder("UITextView", UIScrollView::class_());
        return UITextMethods<UITextView>::addTo(builder).build();
    }();
    return cls;
}
