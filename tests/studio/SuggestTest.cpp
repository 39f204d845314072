// Palettes suggested from one accent: every pair the audit judges reaches
// AA, checked again from the hex strings with the WCAG formula, and the
// tint keeps the accent's hue.
#include "studio/Suggest.h"

#include "audit/Contrast.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

struct Accent {
    std::string name;
    contrast::Rgb rgb;
};

// googletest finds this by argument-dependent lookup and shows a failing case by its name; without
// it the parameter would be printed as raw bytes.
void PrintTo(const Accent& a, std::ostream* os) {
    *os << a.name;
}

// Expects "#RRGGBB": the digit pairs start at offsets 1, 3 and 5, and each is scaled from 0-255 to
// 0-1, so 80 becomes 128 / 255, about 0.502. The empty string colourOf gives for a missing key
// makes substr throw, which fails the test.
contrast::Rgb rgbOf(const std::string& hex) {
    const auto byte = [&](size_t at) { return std::stoi(hex.substr(at, 2), nullptr, 16) / 255.0; };
    return {byte(1), byte(3), byte(5)};
}

std::string colourOf(const studio::Suggestion& s, const std::string& key) {
    for (const preview::CustomColour& c : s.colours) {
        if (c.key == key)
            return c.colour;
    }
    return "";
}

// Hue as an angle in radians between -pi and pi: red gives atan2(0, 2) = 0, green atan2(1.73, -1),
// about 2.09. For a grey both terms are zero and the angle says nothing, so the caller looks at
// the chroma first.
double hueOf(const contrast::Rgb& c) {
    return std::atan2(std::sqrt(3.0) * (c.green - c.blue), 2 * c.red - c.green - c.blue);
}

class SuggestedPalette : public ::testing::TestWithParam<Accent> {};

TEST_P(SuggestedPalette, PassesEveryPairAtAaInTheAccentsHue) {
    const std::optional<studio::Suggestion> s = studio::suggestPalette(GetParam().rgb);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->colours.size(), 5u);
    const std::vector<audit::PairJudgement> pairs =
        audit::judgePairs(studio::paletteOf(s->colours));
    ASSERT_FALSE(pairs.empty());
    for (const audit::PairJudgement& p : pairs) {
        EXPECT_GE(p.ratio, 4.5) << p.name;
    }
    // The pairs by the formula itself, from the strings.
    const contrast::Rgb text = rgbOf(colourOf(*s, "textColor"));
    const contrast::Rgb tint = rgbOf(colourOf(*s, "tintColor"));
    for (const char* surface : {"backgroundColor", "secondaryColor", "barColor"}) {
        const contrast::Rgb under = rgbOf(colourOf(*s, surface));
        EXPECT_GE(contrast::contrastRatio(text, under), 4.5) << surface;
        EXPECT_GE(contrast::contrastRatio(tint, under), 4.5) << surface;
    }
    EXPECT_GE(contrast::contrastRatio(text, tint), 4.5);
    // A saturated accent's hue survives in the tint.
    const contrast::Rgb& a = GetParam().rgb;
    const double chroma = std::max({a.red, a.green, a.blue}) - std::min({a.red, a.green, a.blue});
    if (chroma > 0.3) {
        double d = std::fabs(hueOf(tint) - hueOf(a));
        // The angle jumps from pi to -pi at cyan, so a tint just across that point seems a full
        // turn away: 3.1 against -3.1 differs by 6.2, yet is only 0.08 the short way round.
        d = std::min(d, 2 * M_PI - d);
        EXPECT_LT(d, 0.2) << colourOf(*s, "tintColor");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Accents, SuggestedPalette,
    ::testing::Values(Accent{"Black", {0, 0, 0}}, Accent{"NearBlack", {0.03, 0.02, 0.05}},
                      Accent{"DarkGrey", {0.25, 0.25, 0.25}}, Accent{"MidGrey", {0.5, 0.5, 0.5}},
                      Accent{"LightGrey", {0.8, 0.8, 0.8}}, Accent{"NearWhite", {0.98, 0.97, 0.99}},
                      Accent{"White", {1, 1, 1}}, Accent{"Red", {1, 0, 0}},
                      Accent{"Green", {0, 1, 0}}, Accent{"Blue", {0, 0, 1}},
                      Accent{"Yellow", {1, 1, 0}}, Accent{"Cyan", {0, 1, 1}},
                      Accent{"Magenta", {1, 0, 1}}, Accent{"MessengerBlue", {0, 0.52, 1}}),
    [](const auto& c) { return c.param.name; });

} // namespace
