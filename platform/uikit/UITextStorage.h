// What UILabel, UITextField and UITextView each hold for their text (the
// plain text, its colour and font, and the attributed text when one was set)
// and the methods that read and set it, registered on each of the three
// classes; UIKit has no common superclass for them below UIView. Internal to
// UIKit.
//
// An unset text colour answers black and an unset font the system font of
// 17 points, as UIKit's defaults are. The text follows the attributed text:
// setting one sets the text to its string, setting the text (or nil
// attributed text) drops it. Setting attributed text also makes the style of
// its first character the holder's text colour and font, written into the
// storage rather than through the setters. -attributedText answers the held
// attributed text, or the plain text as one, with the holder's font and text
// colour filled into every run that has none, as they stand when it is asked.
#pragma once

#include "NSAttributedStringKeys.h"
#include "UIColor.h"
#include "UIFont.h"
#include "foundation/NSMutableAttributedString.h"
#include "objc/Class.h"

struct UITextStorage {
    Ref<NSString> text;
    Ref<UIColor> textColor;
    Ref<UIFont> font;
    // Nil while the text is plain; an immutable copy of what was set.
    Ref<NSAttributedString> attributedText;
};

// `text` with `color` and `font` set over every run that lacks a foreground
// colour or a font; nil for nil.
NYX_EXPORT Ref<NSAttributedString> UITextFillAttributes(NSAttributedString* text, UIColor* color,
                                                        UIFont* font);

// The style at location 0 of `text` made the storage's text colour and font:
// the first character's NSForegroundColorAttributeName and
// NSFontAttributeName, or the defaults (black, the system font of 17 points)
// where it has none or the value is no colour or font. A string without
// characters has no style at location 0 and leaves both as they were.
NYX_EXPORT void UITextTakeStyleAtStart(UITextStorage& storage, NSAttributedString* text);

// T has a member `textStorage_` of type UITextStorage and befriends
// UITextMethods<T>.
template <class T>
struct UITextMethods {
    static Ref<NSString> text(T* self, SEL) { return self->textStorage_.text; }
    static void setText(T* self, SEL, NSString* text) {
        self->textStorage_.text = text;
        self->textStorage_.attributedText = nullptr;
        self->setNeedsLayout();
    }
    // What was set through setAttributedText: (nil while the text is
    // plain), read without a message for drawing.
    static NSAttributedString* heldAttributedText(T* self) {
        return self->textStorage_.attributedText.get();
    }
    static Ref<NSAttributedString> attributedText(T* self, SEL cmd) {
        const UITextStorage& storage = self->textStorage_;
        Ref<NSAttributedString> held = storage.attributedText;
        if (!held && storage.text) {
            held = NSAttributedString::make(storage.text.get());
        }
        return UITextFillAttributes(held.get(), textColor(self, cmd).get(), font(self, cmd).get());
    }
    static void setAttributedText(T* self, SEL, NSAttributedString* text) {
        UITextStorage& storage = self->textStorage_;
        storage.attributedText = text ? text->copy() : nullptr;
        storage.text = text ? text->string() : nullptr;
        UITextTakeStyleAtStart(storage, storage.attributedText.get());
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
            .method("setFont:", &setFont)
            .method("attributedText", &attributedText)
            .method("setAttributedText:", &setAttributedText);
    }
};
