// NSMutableAttributedString: an attributed string that changes in place.
// Every range is checked before anything changes: one past the end raises
// NSRangeException; a nil attribute name, value or string raises
// NSInvalidArgumentException. Neighbouring runs whose attributes end up equal
// are merged, so the runs always answer the longest effective ranges.
//
//   Ref<NSMutableAttributedString> s =
//       NSMutableAttributedString::alloc()->initWithAttributedString(message);
//   s->addAttribute(NSForegroundColorAttributeName(), colour, NSMakeRange(0, s->length()));
//   Ref<NSAttributedString> done = s->copy();
#pragma once

#include "NSAttributedString.h"

class NYX_EXPORT NSMutableAttributedString : public NSAttributedString {
public:
    static Class class_();

    static Ref<NSMutableAttributedString> alloc() {
        return send<Ref<NSMutableAttributedString>>(class_(), NYX_SEL("alloc"));
    }
    // alloc and initWithString:attributes: (C++ convenience).
    static Ref<NSMutableAttributedString> make(NSString* string,
                                               NSDictionary* attributes = nullptr) {
        return alloc()->initWithString(string, attributes);
    }

    Ref<NSMutableAttributedString> initWithString(NSString* string) {
        return send<Ref<NSMutableAttributedString>>(this, NYX_SEL("initWithString:"), string);
    }
    Ref<NSMutableAttributedString> initWithString(NSString* string, NSDictionary* attributes) {
        return send<Ref<NSMutableAttributedString>>(this, NYX_SEL("initWithString:attributes:"),
                                                    string, attributes);
    }
    Ref<NSMutableAttributedString> initWithAttributedString(NSAttributedString* other) {
        return send<Ref<NSMutableAttributedString>>(this, NYX_SEL("initWithAttributedString:"),
                                                    other);
    }

    // Sets one attribute over `range`, keeping the others.
    void addAttribute(NSString* name, objc_object* value, NSRange range) {
        send<void>(this, NYX_SEL("addAttribute:value:range:"), name, value, range);
    }
    // Sets every attribute of `attributes` over `range`, keeping the others.
    void addAttributes(NSDictionary* attributes, NSRange range) {
        send<void>(this, NYX_SEL("addAttributes:range:"), attributes, range);
    }
    // Replaces all attributes over `range` (nil: none).
    void setAttributes(NSDictionary* attributes, NSRange range) {
        send<void>(this, NYX_SEL("setAttributes:range:"), attributes, range);
    }
    void removeAttribute(NSString* name, NSRange range) {
        send<void>(this, NYX_SEL("removeAttribute:range:"), name, range);
    }
    // The new characters take the attributes of the first replaced
    // character; for an empty range, those of the character before it, or
    // after it at the start.
    void replaceCharactersInRange(NSRange range, NSString* string) {
        send<void>(this, NYX_SEL("replaceCharactersInRange:withString:"), range, string);
    }

protected:
    NSMutableAttributedString() = default;
    friend class ClassBuilder<NSMutableAttributedString>;
    friend struct NSMutableAttributedStringImp;
};
