// UITextField: a control for one line of editable text, with the plain-text
// properties UILabel has (UITextFacade.h): text, textColor (black when
// unset) and font, and a view at its left (leftView), such as a search
// field's magnifier. A text input (UITextInputTraits.h): it can become first
// responder, which brings the keyboard up.
#pragma once

#include "UIControl.h"
#include "UITextFacade.h"
#include "UITextInputTraits.h"
#include "UITextStorage.h"

class NYX_EXPORT UITextField : public UIControl, public UITextFacade<UITextField> {
public:
    static Class class_();

    // Nil until set. Setting one makes it a subview, at 8 points from the
    // left edge and centred vertically at its own size; the one it replaces
    // is removed. The field keeps it.
    Ref<UIView> leftView() { return send<Ref<UIView>>(this, NYX_SEL("leftView")); }
    void setLeftView(UIView* view) { send<void>(this, NYX_SEL("setLeftView:"), view); }

protected:
    UITextField() = default;
    ~UITextField() override;
    friend class ClassBuilder<UITextField>;
    friend struct UITextMethods<UITextField>;
    friend struct UITextInputMethods<UITextField>;
    friend struct UITextFieldImp;

    UITextStorage textStorage_;
    Ref<UITextInputTraits> inputTraits_;
    Ref<UIView> leftView_;
};
