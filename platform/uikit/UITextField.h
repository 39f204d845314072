// UITextField: a control for one line of editable text, with the plain-text
// properties UILabel has (UITextFacade.h): text, textColor (black when
// unset) and font.
#pragma once

#include "UIControl.h"
#include "UITextFacade.h"
#include "UITextStorage.h"

class NYX_EXPORT UITextField : public UIControl, public UITextFacade<UITextField> {
public:
    static Class class_();

protected:
    UITextField() = default;
    friend class ClassBuilder<UITextField>;
    friend struct UITextMethods<UITextField>;

    UITextStorage textStorage_;
};
