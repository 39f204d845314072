// The C++ facade of the text properties that UILabel, UITextField and
// UITextView share (text, textColor, font, attributedText): thin senders,
// mixed into each of the three classes.
#pragma once

#include "UIColor.h"
#include "UIFont.h"
#include "foundation/NSAttributedString.h"

template <class Self>
class UITextFacade {
public:
    Ref<NSString> text() { return send<Ref<NSString>>(self(), NYX_SEL("text")); }
    void setText(NSString* text) { send<void>(self(), NYX_SEL("setText:"), text); }
    // Black when none was set.
    Ref<UIColor> textColor() { return send<Ref<UIColor>>(self(), NYX_SEL("textColor")); }
    void setTextColor(UIColor* color) { send<void>(self(), NYX_SEL("setTextColor:"), color); }
    // The system font of 17 points when none was set.
    Ref<UIFont> font() { return send<Ref<UIFont>>(self(), NYX_SEL("font")); }
    void setFont(UIFont* font) { send<void>(self(), NYX_SEL("setFont:"), font); }
    // The attributed text with the view's font and text colour filled into
    // the runs that have none; the plain text as attributed text when none
    // was set; nil when there is no text.
    Ref<NSAttributedString> attributedText() {
        return send<Ref<NSAttributedString>>(self(), NYX_SEL("attributedText"));
    }
    // Also sets the text to the string's characters and the text colour and
    // font to its first character's (UITextStorage.h); nil clears both texts.
    void setAttributedText(NSAttributedString* text) {
        send<void>(self(), NYX_SEL("setAttributedText:"), text);
    }

private:
    Self* self() { return static_cast<Self*>(this); }
};
