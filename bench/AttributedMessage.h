// The message the attributed-string benchmarks share: 200 UTF-16 units of
// text in five runs of 40 with colours, fonts, a link and a background, the
// size of an ordinary chat message as Messenger draws it.
#pragma once

#include "foundation/NSMutableAttributedString.h"
#include "uikit/NSAttributedStringKeys.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"

#include <string>
#include <utility>
#include <vector>

namespace bench {

inline std::string messageText() {
    std::string text;
    while (text.size() < 200) {
        text += "See you at the station at eight, bring the tickets. ";
    }
    text.resize(200);
    return text;
}

inline Ref<NSDictionary> attributes(std::vector<std::pair<NSString*, Ref<objc_object>>> entries) {
    std::vector<std::pair<Ref<objc_object>, Ref<objc_object>>> pairs;
    for (auto& [key, value] : entries) {
        pairs.emplace_back(key, std::move(value));
    }
    return NSDictionary::make(std::move(pairs));
}

// Five runs of 40 units: dark text in the body font, a blue link, red text,
// bold dark text, dark text on a yellow background.
inline Ref<NSAttributedString> message() {
    Ref<NSMutableAttributedString> s =
        NSMutableAttributedString::make(NSString::make(messageText()).get());
    Ref<UIColor> dark = UIColor::colorWithRed(0.1, 0.1, 0.1, 1.0);
    Ref<UIFont> body = UIFont::systemFontOfSize(15.0);
    s->setAttributes(
        attributes({{NSForegroundColorAttributeName(), dark}, {NSFontAttributeName(), body}}),
        NSMakeRange(0, 200));
    s->addAttributes(
        attributes({{NSForegroundColorAttributeName(), UIColor::colorWithRed(0.0, 0.52, 1.0, 1.0)},
                    {NSLinkAttributeName(), "https://example.org/t"_ns}}),
        NSMakeRange(40, 40));
    s->addAttribute(NSForegroundColorAttributeName(), UIColor::colorWithRed(0.9, 0.1, 0.1, 1.0),
                    NSMakeRange(80, 40));
    s->addAttribute(NSFontAttributeName(), UIFont::fontWithName("Helvetica-Bold"_ns, 15.0),
                    NSMakeRange(120, 40));
    s->addAttribute(NSBackgroundColorAttributeName(), UIColor::colorWithRed(1.0, 0.9, 0.2, 1.0),
                    NSMakeRange(160, 40));
    return s->copy();
}

} // namespace bench
