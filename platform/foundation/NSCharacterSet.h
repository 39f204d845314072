// NSCharacterSet: a set of Unicode characters, here for choosing what
// percent-encoding leaves as it is; NSMutableCharacterSet, one that can be
// changed; and NSString's -stringByAddingPercentEncodingWithAllowedCharacters:.
//
//   Ref<NSMutableCharacterSet> allowed =
//   NSCharacterSet::URLQueryAllowedCharacterSet()->mutableCopy();
//   allowed->removeCharactersInString("&="_ns);
//   text->stringByAddingPercentEncodingWithAllowedCharacters(allowed); // "a b&c" -> "a%20b%26c"
//
// The encoding itself is NSString's (NSString.h).
//
// Sets are small (the characters listed one by one), which is all URL work
// needs; +URLQueryAllowedCharacterSet is one shared immutable set.
#pragma once

#include "NSString.h"

#include <vector>

class NSMutableCharacterSet;

class NYX_EXPORT NSCharacterSet : public NSObject {
public:
    static Class class_();

    // The characters a URL's query may hold unencoded: ASCII letters and
    // digits and -._~!$&'()*+,;=:@/? (RFC 3986's query characters).
    static Ref<NSCharacterSet> URLQueryAllowedCharacterSet() {
        return send<Ref<NSCharacterSet>>(class_(), NYX_SEL("URLQueryAllowedCharacterSet"));
    }
    // The characters of the string (each code point, a surrogate pair as one).
    static Ref<NSCharacterSet> characterSetWithCharactersInString(NSString* characters) {
        return send<Ref<NSCharacterSet>>(class_(), NYX_SEL("characterSetWithCharactersInString:"),
                                         characters);
    }

    bool characterIsMember(unsigned short character) {
        return send<bool>(this, NYX_SEL("characterIsMember:"), character);
    }
    bool longCharacterIsMember(unsigned int character) {
        return send<bool>(this, NYX_SEL("longCharacterIsMember:"), character);
    }
    // A new mutable set with the same characters.
    Ref<NSMutableCharacterSet> mutableCopy();

    // Membership without a message send, for the encoder.
    bool contains(char32_t character) const;

protected:
    NSCharacterSet() = default;
    friend class ClassBuilder<NSCharacterSet>;
    friend struct NSCharacterSetImp;

    std::vector<char32_t> members_; // sorted, without repeats
};

class NYX_EXPORT NSMutableCharacterSet : public NSCharacterSet {
public:
    static Class class_();

    void addCharactersInString(NSString* characters) {
        send<void>(this, NYX_SEL("addCharactersInString:"), characters);
    }
    void removeCharactersInString(NSString* characters) {
        send<void>(this, NYX_SEL("removeCharactersInString:"), characters);
    }

private:
    NSMutableCharacterSet() = default;
    friend class ClassBuilder<NSMutableCharacterSet>;
};
