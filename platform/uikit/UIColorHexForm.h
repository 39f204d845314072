// A colour's identity text, "#RRGGBB", as the platform layer writes it for
// reports, logs and comparisons: "#" and two upper-case hexadecimal digits
// each for red, green and blue, each the component times 255 truncated
// toward zero (neither rounded nor clamped); alpha is left out. Grey colours
// read as equal red, green and blue; a colour readable neither way (a
// pattern) reads as "#000000". A component whose pair falls outside 0..255 is
// written as printf's "%02X" writes that 32-bit integer (a negative one as
// eight digits). Never creates a colour, so it may run inside a replacement
// of a colour constructor.
//
//   UIColorHexForm form;
//   UIColorGetHexForm(UIColor::colorWithRed(1, 0.5, 0, 1), form);   // "#FF7F00"
//
// The colour is read with -getRed:green:blue:alpha: and -getWhite:alpha:,
// sent as messages.
#pragma once

#include "UIColor.h"

#include <cstdint>
#include <string_view>

// Room for "#" and at most eight digits for each of three components.
struct UIColorHexForm {
    char buffer[1 + 3 * 8];
};

// Writes the identity text into `form` and answers it (a view into the
// form's buffer); empty for a nil colour.
NYX_EXPORT std::string_view UIColorGetHexForm(UIColor* color, UIColorHexForm& form);

// The same identity as a number, 0xRRGGBB, for code that compares it on a
// hot path without writing it: true when every component's pair lies in
// 0..255, so that the text is "#" and those six digits; false for a nil
// colour and for a component outside that range (whose text is longer).
NYX_EXPORT bool UIColorGetIdentityRGB(UIColor* color, uint32_t& rgb);
