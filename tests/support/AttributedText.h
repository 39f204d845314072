// Reading an attributed string back for tests: the colour under one key at
// every character, as identity texts, and whether two strings carry the
// same attributes apart from the colour keys.
#pragma once

#include "ColorHex.h"
#include "foundation/NSMutableAttributedString.h"
#include "uikit/NSAttributedStringKeys.h"

#include <string>
#include <vector>

namespace testsupport {

// One entry per UTF-16 index: the identity text of the colour under `key`,
// "nil" where the character has none and "?" where the value is no colour.
inline std::vector<std::string> coloursOf(NSAttributedString* string, NSString* key) {
    std::vector<std::string> colours;
    for (unsigned long i = 0; i < string->length(); ++i) {
        Ref<objc_object> value = string->attribute(key, i);
        if (value && !objc_cast<UIColor>(value.get())) {
            colours.emplace_back("?");
            continue;
        }
        colours.push_back(hexOf(objc_cast<UIColor>(value.get())));
    }
    return colours;
}

inline std::vector<std::string> sameColour(unsigned long length, const std::string& hex) {
    return std::vector<std::string>(length, hex);
}

// `string` with the three colour keys removed, so that what is left (fonts,
// links, paragraph styles) can be compared with isEqualToAttributedString:.
inline Ref<NSAttributedString> withoutColours(NSAttributedString* string) {
    Ref<NSMutableAttributedString> rest =
        NSMutableAttributedString::alloc()->initWithAttributedString(string);
    const NSRange all = NSMakeRange(0, rest->length());
    for (NSString* key : {NSForegroundColorAttributeName(), NSBackgroundColorAttributeName(),
                          kCTForegroundColorAttributeName()}) {
        rest->removeAttribute(key, all);
    }
    return rest->copy();
}

} // namespace testsupport
