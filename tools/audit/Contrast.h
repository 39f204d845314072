// Colour contrast of text on a background, as people judge it: the WCAG 2
// contrast ratio and the level it reaches, and the APCA-W3 lightness
// contrast Lc (version 0.0.98G) that weighs the polarity and the darkness of
// the pair. Colours are sRGB components from 0 to 1, opaque; a translucent
// text is first composited over what lies beneath it.
//
//   const Rgb text{118 / 255.0, 118 / 255.0, 118 / 255.0};  // #767676
//   double ratio = contrastRatio(text, Rgb::white());     // 4.54
//   WcagLevel level = wcagLevel(ratio);                  // WcagLevel::AA
//   double lc = apcaContrast(text, Rgb::white());        // APCA Lc, signed
#pragma once

#include <string>

namespace contrast {

struct Rgb {
    double red = 0;
    double green = 0;
    double blue = 0;

    static constexpr Rgb black() { return {0, 0, 0}; }
    static constexpr Rgb white() { return {1, 1, 1}; }
    bool operator==(const Rgb&) const = default;
};

// "#RRGGBB" in upper case, each component rounded to the nearest of 255 steps.
std::string hexOf(const Rgb& colour);

// `colour` at `alpha` (0 to 1) painted over `beneath`, in sRGB values as a
// display composites them.
Rgb composite(const Rgb& colour, double alpha, const Rgb& beneath);

// WCAG 2's relative luminance: each component linearised (c / 12.92 up to
// 0.04045, ((c + 0.055) / 1.055) ^ 2.4 above), weighted 0.2126, 0.7152,
// 0.0722.
double relativeLuminance(const Rgb& colour);

// (lighter + 0.05) / (darker + 0.05) of the two luminances: 1 to 21,
// the same whichever colour is the text.
double contrastRatio(const Rgb& a, const Rgb& b);

enum class WcagLevel { Fail, AALarge, AA, AAA };

// The level a ratio reaches, unrounded: AAA from 7, AA from 4.5 (normal
// text), AA large from 3 (large text only), else Fail.
WcagLevel wcagLevel(double ratio);

// "AAA", "AA", "AA large", "fail".
const char* levelName(WcagLevel level);

// APCA-W3 0.0.98G lightness contrast Lc of `text` on `background`:
// positive for dark text on a light background, negative for light text on
// a dark one, 0 when the pair is too close to read; about 106 for black on
// white and -108 for white on black.
double apcaContrast(const Rgb& text, const Rgb& background);

} // namespace contrast
