// The search: surfaces from dark to black, text from near white to white,
// then the tint's lightness outward from the accent's, its saturation
// lowered only when no lightness serves.
#include "Suggest.h"

#include "preview/Column.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace studio {
namespace {

struct Hsl {
    double h = 0, s = 0, l = 0; // hue in turns, saturation and lightness 0..1
};

// A grey returns early with hue and saturation 0. For (0, 0.5, 1) lightness is 0.5 and saturation
// 1; blue is highest, so the hue is ((0 - 0.5) / 1 + 4) / 6, about 0.583.
Hsl hslOf(const contrast::Rgb& c) {
    const double r = std::clamp(c.red, 0.0, 1.0), g = std::clamp(c.green, 0.0, 1.0),
                 b = std::clamp(c.blue, 0.0, 1.0);
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    Hsl out;
    out.l = (hi + lo) / 2;
    const double d = hi - lo;
    if (d <= 0) {
        return out;
    }
    // Unequal channels put the lightness strictly between 0 and 1, so the divisor is never zero.
    out.s = d / (1 - std::fabs(2 * out.l - 1));
    double h = hi == r ? (g - b) / d : hi == g ? (b - r) / d + 2 : (r - g) / d + 4;
    h /= 6;
    // A red with more blue than green comes out negative; a whole turn brings it back into range.
    out.h = h < 0 ? h + 1 : h;
    return out;
}

// Undoes hslOf, rounding to 8 bits a channel. Hue 0.25, saturation 1, lightness 0.5 give chroma 1,
// hp 1.5 and x 0.5, hence "#80ff00".
std::string hexOf(const Hsl& c) {
    const double chroma = (1 - std::fabs(2 * c.l - 1)) * c.s;
    const double hp = c.h * 6;
    const double x = chroma * (1 - std::fabs(std::fmod(hp, 2) - 1));
    double r = 0, g = 0, b = 0;
    // A hue that rounds up to a full turn gives 6, which the remainder folds back to the red
    // sector.
    switch (static_cast<int>(hp) % 6) {
    case 0:
        r = chroma, g = x;
        break;
    case 1:
        r = x, g = chroma;
        break;
    case 2:
        g = chroma, b = x;
        break;
    case 3:
        g = x, b = chroma;
        break;
    case 4:
        r = x, b = chroma;
        break;
    default:
        r = chroma, b = x;
        break;
    }
    const double m = c.l - chroma / 2;
    const auto byte = [&](double v) {
        return static_cast<int>(std::lround(std::clamp(v + m, 0.0, 1.0) * 255));
    };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(r), byte(g), byte(b));
    return text;
}

// Needs the "#rrggbb" form: the offsets skip the "#", and stoi throws when a pair does not start
// with a hex digit.
contrast::Rgb rgbOf(const std::string& hex) {
    const auto byte = [&](size_t at) { return std::stoi(hex.substr(at, 2), nullptr, 16) / 255.0; };
    return {byte(1), byte(3), byte(5)};
}

bool allPass(const std::vector<audit::PairJudgement>& pairs) {
    return std::all_of(pairs.begin(), pairs.end(),
                       [](const audit::PairJudgement& p) { return p.ratio >= kAaRatio; });
}

} // namespace

audit::Palette paletteOf(const std::vector<preview::CustomColour>& colours) {
    return audit::customPalette(*preview::preferenceFile(preview::Column::customColours(colours)));
}

// The loops' nesting is the order of preference, and the first passing palette is returned: tint
// lightness gives way first, then tint saturation, then text, and the surfaces last.
std::optional<Suggestion> suggestPalette(const contrast::Rgb& accent) {
    const Hsl a = hslOf(accent);
    const double surfaceSaturation = std::min(a.s, 0.5);
    for (const double surface : {0.06, 0.045, 0.03, 0.02, 0.01, 0.0}) {
        for (const double text : {0.96, 0.98, 1.0}) {
            const Hsl background{a.h, surfaceSaturation, surface};
            const Hsl secondary{a.h, surfaceSaturation, surface * 1.5};
            const Hsl bar{a.h, surfaceSaturation, surface * 1.25};
            const Hsl textColour{a.h, std::min(a.s, 0.3), text};
            // The tint lies between the surfaces and the text, by 4.5:1 on
            // each side (text on the outgoing bubble, the tint on the
            // surfaces): the window of luminances left, if any.
            double lightest = 0;
            for (const Hsl& c : {background, secondary, bar}) {
                lightest = std::max(lightest, contrast::relativeLuminance(rgbOf(hexOf(c))));
            }
            // The contrast ratio (lighter + 0.05) / (darker + 0.05), solved for the tint. Black
            // surfaces give low 0.175 and white text gives high 0.183, a narrow window; a surface
            // luminance of 0.01 already gives low 0.22, which even white text cannot meet.
            const double low = kAaRatio * (lightest + 0.05) - 0.05;
            const double high =
                (contrast::relativeLuminance(rgbOf(hexOf(textColour))) + 0.05) / kAaRatio - 0.05;
            if (low > high) {
                continue;
            }
            for (const double saturation : {a.s, a.s * 0.75, a.s * 0.5, a.s * 0.25, 0.0}) {
                // The tint's lightness, nearest to the accent's first.
                for (int step = 0; step <= 1000; ++step) {
                    for (const int sign : {1, -1}) {
                        const double l = a.l + sign * step / 1000.0;
                        // Step 0 has one candidate, so its negative twin is skipped; at equal
                        // distance the lighter tint is tried first.
                        if (l < 0 || l > 1 || (step == 0 && sign < 0)) {
                            continue;
                        }
                        const std::string tint = hexOf({a.h, saturation, l});
                        // Luminance is measured on the rounded hex, the colour actually returned,
                        // so rounding cannot push it out of the window unnoticed.
                        const double y = contrast::relativeLuminance(rgbOf(tint));
                        if (y < low || y > high) {
                            continue;
                        }
                        Suggestion s;
                        s.colours = {{"backgroundColor", hexOf(background)},
                                     {"secondaryColor", hexOf(secondary)},
                                     {"textColor", hexOf(textColour)},
                                     {"barColor", hexOf(bar)},
                                     {"tintColor", tint}};
                        // The window only spares needless audits; the audit's own pairs decide.
                        s.pairs = audit::judgePairs(paletteOf(s.colours));
                        if (allPass(s.pairs)) {
                            return s;
                        }
                    }
                }
            }
        }
    }
    return std::nullopt;
}

} // namespace studio
