// UITextField's methods: the plain-text properties.
#include "UITextField.h"

Class UITextField::class_() {
    static const Class cls = [] {
        ClassBuilder<UITextField> builder("UITextField", UIControl::class_());
        return UITextMethods<UITextField>::addTo(builder).build();
    }();
    return cls;
}
