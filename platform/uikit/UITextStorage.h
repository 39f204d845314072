// What UILabel, UITextField and UITextView each hold for their plain text
// (the text, its colour and font) and the methods that read and set it,
// registered on each of the three classes; UIKit has no common superclass
// for them below UIView. Internal to UIKit.
//
// An unset text colour answers black and an unset font the system font of
// 17 points, as UIKit's defaults are.
#pragma once

#include "UIColor.h"
#include "UIFont.h"
#include "objc/Class.h"

struct UITextStorage {
    Ref<NSString> text;
    Ref<UIColor> textColor;
    Ref<UIFont> font;
};

// T has a member `textStorage_` of type UITextStorage and befriends
// UITextMethods<T>.
template <class T>
struct UITextMethods {
    static Ref<NSString> text(T* self, SEL) { return self->textStorage_.text; }
    static void setText(T* self, SEL, NSString* text) {
        self->textStorage_.text = text;
        self->setNeedsLayout();
    }
    static Ref<UIColor> textColor(T* self, SEL) {
        return self->textStorage_.textColor ? self->textStorage_.textColor : UIColor::blackColor();
    }
    static void setTextColor(T* self, SEL, UIColor* color) { self->textStorage_.textColor = color; }
    static Ref<UIFont> font(T* self, SEL) {
        return self->textStorage_.font ? self->textStorage_.font : UIFont::systemFontOfSize(17.0);
    }
    static void setFont(T* self, SEL, UIFont* font) {
        self->textStorage_.font = font;
        self->setNeedsLayout();
    }

    static ClassBuilder<T>& addTo(ClassBuilder<T>& builder) {
        return builder.method("text", &text)
            .method("setText:", &setText)
            .method("textColor", &textColor)
            .method("setTextColor:", &setTextColor)
            .method("font", &font)
            .method("setFont:", &setFont);
    }
};
