// UILabel: a view that shows one plain text in a colour and a font.
//
//   Ref<UILabel> title = makeView<UILabel>(UILabel::class_());
//   title->setText(NSString::make("Chats"));
//   title->textColor();   // black until set
//   title->setNumberOfLines(0);   // wrap onto as many lines as the text needs
//
// UILabel defines setTextColor: and textColor. UIKit's private label
// classes (UIButtonLabel, UITableViewLabel,
// _UITableViewHeaderFooterViewLabel) inherit both and define neither, so a
// method replaced on one of those classes saves UILabel's implementation.
#pragma once

#include "NSTextAlignment.h"
#include "UITextFacade.h"
#include "UITextStorage.h"
#include "UIView.h"

class NYX_EXPORT UILabel : public UIView, public UITextFacade<UILabel> {
public:
    static Class class_();

    // Natural (the left) by default.
    NSTextAlignment textAlignment() {
        return send<NSTextAlignment>(this, NYX_SEL("textAlignment"));
    }
    void setTextAlignment(NSTextAlignment alignment) {
        send<void>(this, NYX_SEL("setTextAlignment:"), alignment);
    }
    // The most lines the text is drawn on, wrapped at word boundaries within
    // the label's width; the last line shown ends with an ellipsis when text
    // is left over. 1 by default; 0 (or less) means as many as the text
    // needs.
    long numberOfLines() { return send<long>(this, NYX_SEL("numberOfLines")); }
    void setNumberOfLines(long lines) { send<void>(this, NYX_SEL("setNumberOfLines:"), lines); }

protected:
    UILabel() = default;
    friend class ClassBuilder<UILabel>;
    friend struct UITextMethods<UILabel>;
    friend struct UILabelImp;

    UITextStorage textStorage_;
    NSTextAlignment textAlignment_ = NSTextAlignmentNatural;
    long numberOfLines_ = 1;
};
