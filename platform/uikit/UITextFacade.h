// The C++ facade of the plain-text properties that UILabel, UITextField and
// UITextView share (text, textColor, font): thin senders, mixed into each
// of the three classes.
#pragma once

#include "UIColor.h"
#include "UIFont.h"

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

private:
    Self* self() { return static_cast<Self*>(this); }
};
