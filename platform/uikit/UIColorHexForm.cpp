// A colour's identity text.
#include "UIColorHexForm.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// Times 255 and truncated toward zero to a signed 32-bit integer. Out of
// range the value saturates and NaN gives 0, as the device's conversion
// instruction does; C++ leaves those cases undefined.
int32_t componentByte(CGFloat component) {
    const double scaled = component * 255.0;
    if (scaled != scaled) {
        return 0;
    }
    if (scaled >= 2147483648.0) {
        return INT32_MAX;
    }
    if (scaled <= -2147483649.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(scaled);
}

// Writes `value` as "%02X" does and answers the number of characters. The
// pairs of 0..255, the only ones real colours give, are written by hand: the
// add-on's colour-constructor replacement runs this for every colour made.
size_t appendHex(char* out, int32_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    if (value >= 0 && value <= 0xFF) {
        out[0] = kDigits[value >> 4];
        out[1] = kDigits[value & 0xF];
        return 2;
    }
    char buffer[9];
    const int n = std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned int>(value));
    std::copy_n(buffer, n, out);
    return static_cast<size_t>(n);
}

// The three components as the identity reads them: RGB, else grey, else
// (a pattern) all zero.
void readComponents(UIColor* color, CGFloat (&rgb)[3]) {
    CGFloat alpha = 0;
    if (color->getRed(&rgb[0], &rgb[1], &rgb[2], &alpha)) {
        return;
    }
    CGFloat white = 0;
    if (color->getWhite(&white, &alpha)) {
        rgb[0] = rgb[1] = rgb[2] = white;
    }
}

} // namespace

std::string_view UIColorGetHexForm(UIColor* color, UIColorHexForm& form) {
    if (!color) {
        return {};
    }
    CGFloat rgb[3] = {0, 0, 0};
    readComponents(color, rgb);
    char* text = form.buffer;
    size_t length = 0;
    text[length++] = '#';
    for (CGFloat component : rgb) {
        length += appendHex(text + length, componentByte(component));
    }
    return std::string_view(text, length);
}

bool UIColorGetIdentityRGB(UIColor* color, uint32_t& rgb) {
    if (!color) {
        return false;
    }
    CGFloat components[3] = {0, 0, 0};
    readComponents(color, components);
    uint32_t value = 0;
    for (CGFloat component : components) {
        const int32_t pair = componentByte(component);
        if (pair < 0 || pair > 0xFF) {
            return false;
        }
        value = (value << 8) | static_cast<uint32_t>(pair);
    }
    rgb = value;
    return true;
}
