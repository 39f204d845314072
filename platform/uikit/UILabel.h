// UILabel: a view that shows one plain text in a colour and a font.
//
//   Ref<UILabel> title = makeView<UILabel>(UILabel::class_());
//   title->setText(NSString::make("Chats"));
//   title->textColor();   // black until set
//
// UILabel defines setTextColor: and textColor. UIKit's private label
// classes (UIButtonLabel, UITableViewLabel,
// _UITableViewHeaderFooterViewLabel) inherit both and define neither, so a
// method replaced on one of those classes saves UILabel's implementation.
#pragma once

#include "UITextFacade.h"
#include "UITextStorage.h"
#include "UIView.h"

class NYX_EXPORT UILabel : public UIView, public UITextFacade<UILabel> {
public:
    static Class class_();

protected:
    UILabel() = default;
    friend class ClassBuilder<UILabel>;
    friend struct UITextMethods<UILabel>;

    UITextStorage textStorage_;
};
