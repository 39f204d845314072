// UITextView: a scroll view of editable, multi-line text, with the plain-text
// properties UILabel has (UITextFacade.h): text, textColor (black when
// unset) and font. A text input (UITextInputTraits.h): it can become first
// responder, which brings the keyboard up.
#pragma once

#include "UIScrollView.h"
#include "UITextFacade.h"
#include "UITextInputTraits.h"
#include "UITextStorage.h"

class NYX_EXPORT UITextView : public UIScrollView, public UITextFacade<UITextView> {
public:
    static Class class_();

protected:
    UITextView() = default;
    ~UITextView() override;
    friend class ClassBuilder<UITextView>;
    friend struct UITextMethods<UITextView>;
    friend struct UITextInputMethods<UITextView>;

    UITextStorage textStorage_;
    Ref<UITextInputTraits> inputTraits_;
};
