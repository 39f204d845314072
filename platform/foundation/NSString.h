// NSString: an immutable string of Unicode text, held as UTF-8. Lengths and
// indices count UTF-16 code units, as the platform's do. Like the platform's
// strings it may hold a lone UTF-16 surrogate; that is held as the
// surrogate's own three-byte sequence (generalised UTF-8) and counts as one
// unit.
#pragma once

#include "objc/NSObject.h"

#include <string>
#include <string_view>

class NSCharacterSet;

class NYX_EXPORT NSString : public NSObject {
public:
    static Class class_();

    // A new string with a copy of the UTF-8 text (C++ convenience; the same
    // as +stringWithUTF8String:).
    static Ref<NSString> make(std::string_view utf8);
    // The same, taking the text over instead of copying it; the text must be
    // valid UTF-8 (or WTF-8, for lone surrogates) as make's is.
    static Ref<NSString> adopt(std::string utf8);

    static Ref<NSString> stringWithUTF8String(const char* utf8) {
        return send<Ref<NSString>>(class_(), NYX_SEL("stringWithUTF8String:"), utf8);
    }

    const char* UTF8String() { return send<const char*>(this, NYX_SEL("UTF8String")); }
    unsigned long length() { return send<unsigned long>(this, NYX_SEL("length")); }
    bool isEqualToString(NSString* other) {
        return send<bool>(this, NYX_SEL("isEqualToString:"), other);
    }
    bool hasPrefix(NSString* prefix) { return send<bool>(this, NYX_SEL("hasPrefix:"), prefix); }
    bool hasSuffix(NSString* suffix) { return send<bool>(this, NYX_SEL("hasSuffix:"), suffix); }
    Ref<NSString> lowercaseString() {
        return send<Ref<NSString>>(this, NYX_SEL("lowercaseString"));
    }
    Ref<NSString> uppercaseString() {
        return send<Ref<NSString>>(this, NYX_SEL("uppercaseString"));
    }
    Ref<NSString> stringByReplacingOccurrencesOfString(NSString* target, NSString* replacement) {
        return send<Ref<NSString>>(
            this, NYX_SEL("stringByReplacingOccurrencesOfString:withString:"), target, replacement);
    }
    // Every character outside `allowed` becomes its UTF-8 bytes, each as "%"
    // and two upper-case hexadecimal digits; the characters in `allowed` stay
    // as they are. Nil when the string holds a lone surrogate, which has no
    // UTF-8. (NSCharacterSet.cpp, with the sets.)
    Ref<NSString> stringByAddingPercentEncodingWithAllowedCharacters(NSCharacterSet* allowed);
    bool boolValue() { return send<bool>(this, NYX_SEL("boolValue")); }
    int intValue() { return send<int>(this, NYX_SEL("intValue")); }
    long long longLongValue() { return send<long long>(this, NYX_SEL("longLongValue")); }
    double doubleValue() { return send<double>(this, NYX_SEL("doubleValue")); }

    // The text itself, without a message send (the string is immutable).
    const std::string& text() const { return utf8_; }

protected:
    NSString() = default;
    friend class ClassBuilder<NSString>;

    std::string utf8_;
    unsigned long utf16Length_ = 0;

    friend struct NSStringImp;
};

// The number of UTF-16 code units of (generalised) UTF-8 text; a lone
// surrogate's sequence counts one unit, and ill-formed bytes count one unit
// each, as a replacement character would.
NYX_EXPORT unsigned long utf16Length(std::string_view utf8);

// The UTF-16 code units of UTF-8 text, decoded the same way (a lone
// surrogate's sequence becomes that surrogate): indices into it agree with
// -length.
NYX_EXPORT std::u16string utf16Text(std::string_view utf8);

// UTF-8 of UTF-16 code units, the inverse of utf16Text: a surrogate pair
// becomes one 4-byte sequence, a lone surrogate the 3-byte sequence of its own
// value, so that text round-trips unit for unit.
NYX_EXPORT std::string utf8FromUtf16(std::u16string_view utf16);

// "<description>" of any object: strings are themselves, nil is "(null)".
NYX_EXPORT Ref<NSString> objc_description(objc_object* obj);

NYX_EXPORT Ref<NSString> NSStringFromClass(Class cls);
NYX_EXPORT Ref<NSString> NSStringFromSelector(SEL sel);
NYX_EXPORT Class NSClassFromString(NSString* name);

// String literals: "abc"_ns.
inline Ref<NSString> operator""_ns(const char* text, size_t size) {
    return NSString::make(std::string_view(text, size));
}
