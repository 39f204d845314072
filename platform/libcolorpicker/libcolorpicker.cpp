// Parsing of the colour-string forms the colour picker stores.
#include "libcolorpicker.h"

#include <array>
#include <optional>
#include <string_view>

namespace {

// Turns a colour string into three channel values from 0 to 255 and an alpha from 0 to 1, then
// into a UIColor. parse splits the text at its first colon, giving the left part to parseDigits
// and the right to parseAlpha; if either refuses, the whole string is refused. Both public
// functions go through parse, so the validity check and the conversion accept the same strings. No
// state is kept between calls.
struct Rgba {
    std::array<unsigned, 3> rgb;
    double alpha;
};

// Answers -1 for a non-digit, which parseDigits must test before its cast to unsigned.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Three or six hexadecimal digits; three are widened by doubling each.
std::optional<std::array<unsigned, 3>> parseDigits(std::string_view digits) {
    if (digits.size() != 3 && digits.size() != 6) {
        return std::nullopt;
    }
    std::array<unsigned, 6> nibbles{};
    for (size_t i = 0; i < digits.size(); ++i) {
        int v = hexValue(digits[i]);
        if (v < 0) {
            return std::nullopt;
        }
        nibbles[i] = static_cast<unsigned>(v);
    }
    // Multiplying by 17 repeats the digit, as 17 is 16 + 1: "8" gives 8 * 16 + 8 = 136, and "f"
    // gives 255.
    if (digits.size() == 3) {
        return std::array<unsigned, 3>{nibbles[0] * 17, nibbles[1] * 17, nibbles[2] * 17};
    }
    return std::array<unsigned, 3>{nibbles[0] * 16 + nibbles[1], nibbles[2] * 16 + nibbles[3],
                                   nibbles[4] * 16 + nibbles[5]};
}

// Decimal digits with an optional fraction ("1", "0.5", ".5", "1."), from 0
// to 1. Parsed by hand so that the result does not depend on the C locale.
std::optional<double> parseAlpha(std::string_view text) {
    double value = 0;
    double scale = 1;
    bool fraction = false;
    bool digit = false;
    for (char c : text) {
        // A second point fails the digit test below, so "0.5.1" is refused.
        if (c == '.' && !fraction) {
            fraction = true;
            continue;
        }
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        digit = true;
        if (fraction) {
            scale /= 10;
            value += (c - '0') * scale;
        } else {
            value = value * 10 + (c - '0');
        }
    }
    // Refuses text without digits, such as "" or ".", and values above 1 such as "1.5".
    if (!digit || value > 1.0) {
        return std::nullopt;
    }
    return value;
}

std::optional<Rgba> parse(std::string_view text) {
    if (text.starts_with('#')) {
        text.remove_prefix(1);
    }
    double alpha = 1.0;
    // A colon commits the string to having an alpha: "#fff:" is refused, not read as opaque.
    if (size_t colon = text.find(':'); colon != std::string_view::npos) {
        std::optional<double> a = parseAlpha(text.substr(colon + 1));
        if (!a) {
            return std::nullopt;
        }
        alpha = *a;
        text = text.substr(0, colon);
    }
    std::optional<std::array<unsigned, 3>> rgb = parseDigits(text);
    if (!rgb) {
        return std::nullopt;
    }
    return Rgba{*rgb, alpha};
}

std::optional<Rgba> parseObject(objc_object* object) {
    NSString* string = objc_cast<NSString>(object);
    return string ? parse(string->text()) : std::nullopt;
}

// Dividing by 255.0 keeps the fraction; integer division would turn every channel below 255 into
// 0.
Ref<UIColor> makeColor(const Rgba& c) {
    return UIColor::colorWithRed(c.rgb[0] / 255.0, c.rgb[1] / 255.0, c.rgb[2] / 255.0, c.alpha);
}

} // namespace

Ref<UIColor> LCPParseColorString(objc_object* stored, NSString* fallback) {
    if (std::optional<Rgba> c = parseObject(stored)) {
        return makeColor(*c);
    }
    // The fallback is parsed only once the stored object has yielded no colour.
    if (std::optional<Rgba> c = parseObject(fallback)) {
        return makeColor(*c);
    }
    return UIColor::colorWithRed(0.0, 0.0, 0.0, 1.0);
}

bool LCPColorStringIsValid(std::string_view text) {
    return parse(text).has_value();
}
