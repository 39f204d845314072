// NSAttributedString: an immutable string whose characters carry attributes
// (an attributes dictionary per run of characters). Indices and ranges count
// UTF-16 code units, as NSString's do. For changing one, see
// NSMutableAttributedString.
//
//   Ref<NSAttributedString> s = NSAttributedString::alloc()->initWithString(
//       "hello"_ns, NSDictionary::make({{NSFontAttributeName(), font}}));
//   NSRange run;
//   Ref<NSDictionary> a = s->attributesAtIndex(0, &run);   // run = {0, 5}
//
// An index at or past the length raises NSRangeException (so does index 0
// of an empty string); a nil string to an initialiser raises
// NSInvalidArgumentException. Attribute dictionaries given to it are copied,
// their values are retained, not copied.
#pragma once

#include "AttributeRuns.h"
#include "CopyOnWrite.h"
#include "NSDictionary.h"
#include "NSRange.h"

class NSMutableAttributedString;

class NYX_EXPORT NSAttributedString : public NSObject {
public:
    static Class class_();

    static Ref<NSAttributedString> alloc() {
        return send<Ref<NSAttributedString>>(class_(), NYX_SEL("alloc"));
    }
    // alloc and initWithString:attributes: (C++ convenience).
    static Ref<NSAttributedString> make(NSString* string, NSDictionary* attributes = nullptr) {
        return alloc()->initWithString(string, attributes);
    }

    Ref<NSAttributedString> initWithString(NSString* string) {
        return send<Ref<NSAttributedString>>(this, NYX_SEL("initWithString:"), string);
    }
    // nil attributes: none.
    Ref<NSAttributedString> initWithString(NSString* string, NSDictionary* attributes) {
        return send<Ref<NSAttributedString>>(this, NYX_SEL("initWithString:attributes:"), string,
                                             attributes);
    }
    Ref<NSAttributedString> initWithAttributedString(NSAttributedString* other) {
        return send<Ref<NSAttributedString>>(this, NYX_SEL("initWithAttributedString:"), other);
    }

    Ref<NSString> string() { return send<Ref<NSString>>(this, NYX_SEL("string")); }
    unsigned long length() { return send<unsigned long>(this, NYX_SEL("length")); }
    // The attributes of the character at `index`; `effectiveRange`, when not
    // null, receives the whole run of characters that share them.
    Ref<NSDictionary> attributesAtIndex(unsigned long index, NSRange* effectiveRange = nullptr) {
        return send<Ref<NSDictionary>>(this, NYX_SEL("attributesAtIndex:effectiveRange:"), index,
                                       effectiveRange);
    }
    // The value of one attribute at `index` (nil where the character has
    // none); `effectiveRange` receives the longest range around it over which
    // that value stays the same.
    Ref<objc_object> attribute(NSString* name, unsigned long index,
                               NSRange* effectiveRange = nullptr) {
        return send<Ref<objc_object>>(this, NYX_SEL("attribute:atIndex:effectiveRange:"), name,
                                      index, effectiveRange);
    }
    // An immutable copy (the receiver itself when it is immutable).
    Ref<NSAttributedString> copy() { return send<Ref<NSAttributedString>>(this, NYX_SEL("copy")); }
    Ref<NSMutableAttributedString> mutableCopy();
    bool isEqualToAttributedString(NSAttributedString* other) {
        return send<bool>(this, NYX_SEL("isEqualToAttributedString:"), other);
    }

protected:
    NSAttributedString() = default;
    friend class ClassBuilder<NSAttributedString>;
    friend struct NSAttributedStringImp;

    // Shared with every copy made by initWithAttributedString:, copy and
    // mutableCopy until one of them changes.
    foundation::detail::CopyOnWrite<foundation::detail::AttributedContents> contents_;
};
