// The palette a device's add-on resolves, and the pairs of text and surface
// colours it paints with: main text on each background, the tint on each,
// links on the bubbles, section headers, bar text on the bar. Each pair is
// judged by its WCAG ratio, its APCA Lc and the WCAG level it reaches.
//
//   Palette p = themePalette(themeEntry);          // as the add-on resolves "oled"
//   for (const PairJudgement& j : judgePairs(p)) { ... j.ratio ... }
#pragma once

#include "Contrast.h"
#include "PropertyList.h"

#include <optional>
#include <string>
#include <vector>

namespace audit {

// A colour as the add-on holds it: sRGB components and an alpha.
struct Colour {
    contrast::Rgb rgb;
    double alpha = 1;
};

// The six colours of the add-on's palette.
struct Palette {
    Colour background;     // bgColor
    Colour secondary;      // darkerBgColor
    Colour text;           // mainTextColor
    Colour bar;            // barColor
    Colour incomingBubble; // incomingBubbleColor
    Colour tint;           // tintColor
};

// The colour the colour picker reads from `text` (its forms, with alpha),
// or that of `fallback` when `text` is not one of them.
Colour parseColour(const std::string* text, const char* fallback);

// The palette of a theme entry of the theme file (a dictionary of colour
// strings), with the fallbacks the add-on takes for missing keys; the
// incoming bubble is the secondary colour.
Palette themePalette(const nyx::plist::Node& entry);

// The palette of the theme `name` of a theme file (a dictionary of theme
// entries); nullopt when the file has no entry of that name.
std::optional<Palette> themePalette(const nyx::plist::Node& themeFile, const std::string& name);

// The palette of a preference file (a dictionary) with custom colours on:
// the custom branch's own fallbacks, and the built-in incoming bubble.
Palette customPalette(const nyx::plist::Node& preferences);

struct PairJudgement {
    std::string name;        // "text on the background"
    std::string textRole;    // "mainTextColor"
    std::string surfaceRole; // "bgColor"
    contrast::Rgb text;      // as seen: composited over the surface
    contrast::Rgb surface;   // as seen: composited over black
    double ratio = 1;
    double lc = 0;
    contrast::WcagLevel level = contrast::WcagLevel::Fail;
};

// Every pair of the palette, in a fixed order (docs/audit.md lists them).
std::vector<PairJudgement> judgePairs(const Palette& palette);

// The judgement of `text` at `alpha` over an opaque `surface`.
PairJudgement judge(const contrast::Rgb& text, double alpha, const contrast::Rgb& surface);

// The lowest ratio among the pairs; 21 for none.
double worstRatio(const std::vector<PairJudgement>& pairs);

} // namespace audit
