// The add-on's palette read from a theme entry or a preference file with the
// colour picker's own parser, and the pairs judged.
#include "PalettePairs.h"

#include "libcolorpicker/libcolorpicker.h"
#include "tweak/Palette.h"

#include <algorithm>

namespace audit {
namespace {

using contrast::Rgb;
using nyx::plist::Kind;
using nyx::plist::Node;

// A node that is no dictionary, a missing key and a value that is no string all give nullptr,
// which parseColour turns into the fallback. The search ends at the first entry of that name. The
// pointer aims into the node.
const std::string* stringUnder(const Node& dictionary, std::string_view key) {
    if (dictionary.kind() != Kind::Dictionary) {
        return nullptr;
    }
    for (const auto& [name, value] : dictionary.dictionary()) {
        if (name == key) {
            return value.kind() == Kind::String ? &value.string() : nullptr;
        }
    }
    return nullptr;
}

Colour under(const Node& dictionary, std::string_view key, const char* fallback) {
    return parseColour(stringUnder(dictionary, key), fallback);
}

// What a person sees of a colour: over black, the screen's own colour, when
// it is not opaque.
Rgb seen(const Colour& c) {
    return contrast::composite(c.rgb, c.alpha, Rgb::black());
}

// The header labels' colour: HSB brightness three quarters of the text's,
// which for the same hue and saturation scales every component.
Colour darker(const Colour& c) {
    return {{c.rgb.red * 0.75, c.rgb.green * 0.75, c.rgb.blue * 0.75}, c.alpha};
}

// Pointers to members let one table serve every palette. The role strings are only labels: the
// pointers choose the colours, so a change to one needs the matching change to the other.
struct PairSpec {
    const char* name;
    const char* textRole;
    const char* surfaceRole;
    Colour Palette::*text; // nullptr: the header colour, darker than the text
    Colour Palette::*surface;
};

// The order here is the order of judgePairs' result. Some rows share both colours, such as text
// and link on the background, and so get the same figures under different names.
constexpr PairSpec kPairs[] = {
    {"text on the background", "mainTextColor", "bgColor", &Palette::text, &Palette::background},
    {"text on the secondary background", "mainTextColor", "darkerBgColor", &Palette::text,
     &Palette::secondary},
    {"bar text on the bar", "mainTextColor", "barColor", &Palette::text, &Palette::bar},
    {"text on the incoming bubble", "mainTextColor", "incomingBubbleColor", &Palette::text,
     &Palette::incomingBubble},
    {"text on the outgoing bubble", "mainTextColor", "tintColor", &Palette::text, &Palette::tint},
    {"link on the background", "mainTextColor", "bgColor", &Palette::text, &Palette::background},
    {"link on the incoming bubble", "mainTextColor", "incomingBubbleColor", &Palette::text,
     &Palette::incomingBubble},
    {"highlighted link on the incoming bubble", "mainTextColor", "incomingBubbleColor",
     &Palette::text, &Palette::incomingBubble},
    {"tint on the background", "tintColor", "bgColor", &Palette::tint, &Palette::background},
    {"tint on the secondary background", "tintColor", "darkerBgColor", &Palette::tint,
     &Palette::secondary},
    {"tint on the bar", "tintColor", "barColor", &Palette::tint, &Palette::bar},
    {"section header on the background", "darker mainTextColor", "bgColor", nullptr,
     &Palette::background},
    {"section header on the secondary background", "darker mainTextColor", "darkerBgColor", nullptr,
     &Palette::secondary},
};

// Each member's colour when its key is absent: the two branches of the
// add-on's resolution differ in the bar's and the tint's.
struct Fallbacks {
    // There is no incoming bubble here: each caller of `read` sets that colour itself.
    const char* background;
    const char* secondary;
    const char* text;
    const char* bar;
    const char* tint;
};

// Filled by position, in the order of the members above. A theme without a bar colour takes the
// default background for it, and one without a tint takes the default text colour.
constexpr Fallbacks kThemeFallbacks{nyxtone::kDefaultBackgroundColor,
                                    nyxtone::kDefaultBackgroundColor, nyxtone::kDefaultTextColor,
                                    nyxtone::kDefaultBackgroundColor, nyxtone::kDefaultTextColor};
// Here a missing bar colour becomes the default text colour, and a missing tint the default tint.
constexpr Fallbacks kCustomFallbacks{nyxtone::kDefaultBackgroundColor,
                                     nyxtone::kDefaultBackgroundColor, nyxtone::kDefaultTextColor,
                                     nyxtone::kDefaultTextColor, nyxtone::kDefaultTintColor};

// The five colours stored in `d`, the incoming bubble left to the branch.
Palette read(const Node& d, const Fallbacks& f) {
    // Each key falls back on its own, so a dictionary with only some of the colours mixes stored
    // and default ones. The incoming bubble is still unset on return.
    Palette p;
    p.background = under(d, nyxtone::kBackgroundColorKey, f.background);
    p.secondary = under(d, "secondaryColor", f.secondary);
    p.text = under(d, nyxtone::kTextColorKey, f.text);
    p.bar = under(d, "barColor", f.bar);
    p.tint = under(d, "tintColor", f.tint);
    return p;
}

} // namespace

Colour parseColour(const std::string* text, const char* fallback) {
    // The temporary strings live until the end of this statement, so the bare pointers taken from
    // them hold for the whole call. A null text leaves the parser with the fallback alone.
    Ref<UIColor> colour = LCPParseColorString(text ? NSString::make(*text).get() : nullptr,
                                              NSString::make(fallback).get());
    CGFloat r = 0, g = 0, b = 0, a = 1;
    // When neither text nor fallback gives a colour with RGB components, the result is a default
    // Colour, with alpha 1.
    if (!colour || !colour->getRed(&r, &g, &b, &a)) {
        return {};
    }
    return {{r, g, b}, a};
}

Palette themePalette(const Node& entry) {
    Palette p = read(entry, kThemeFallbacks);
    // Copied after the read, so a missing secondary colour passes its fallback on to the bubble as
    // well.
    p.incomingBubble = p.secondary;
    return p;
}

std::optional<Palette> themePalette(const Node& themeFile, const std::string& name) {
    if (themeFile.kind() != Kind::Dictionary) {
        return std::nullopt;
    }
    for (const auto& [key, entry] : themeFile.dictionary()) {
        if (key == name) {
            // An entry that is found but is no dictionary still gives a palette, made wholly of
            // fallbacks; nullopt means only that the file is no dictionary or lacks the name.
            return themePalette(entry);
        }
    }
    return std::nullopt;
}

Palette customPalette(const Node& preferences) {
    Palette p = read(preferences, kCustomFallbacks);
    // The null text forces the fallback, so nothing in the preferences changes this colour.
    p.incomingBubble = parseColour(nullptr, nyxtone::kDefaultIncomingBubbleColor);
    return p;
}

// The surface must be flattened already: judgePairs passes it through `seen`, and lowShare takes
// it from a pixel. The text is composited first, so the ratio, Lc and level describe the blended
// colour. The name and roles stay empty for the caller to fill.
PairJudgement judge(const Rgb& text, double alpha, const Rgb& surface) {
    PairJudgement j;
    j.surface = surface;
    j.text = contrast::composite(text, alpha, surface);
    j.ratio = contrast::contrastRatio(j.text, j.surface);
    j.lc = contrast::apcaContrast(j.text, j.surface);
    j.level = contrast::wcagLevel(j.ratio);
    return j;
}

std::vector<PairJudgement> judgePairs(const Palette& palette) {
    std::vector<PairJudgement> pairs;
    for (const PairSpec& spec : kPairs) {
        // The null member marks the section headers, whose colour is derived from the text's and
        // not stored: a component of 0.8 becomes 0.6, with the alpha unchanged.
        const Colour text = spec.text ? palette.*spec.text : darker(palette.text);
        // Two layers in order: the surface over black, then the text over that result.
        PairJudgement j = judge(text.rgb, text.alpha, seen(palette.*spec.surface));
        j.name = spec.name;
        j.textRole = spec.textRole;
        j.surfaceRole = spec.surfaceRole;
        pairs.push_back(std::move(j));
    }
    return pairs;
}

double worstRatio(const std::vector<PairJudgement>& pairs) {
    // 21 is the highest WCAG ratio, black on white: (1 + 0.05) / (0 + 0.05). Starting there lets
    // every real pair take its place.
    double worst = 21;
    for (const PairJudgement& j : pairs) {
        worst = std::min(worst, j.ratio);
    }
    return worst;
}

} // namespace audit
