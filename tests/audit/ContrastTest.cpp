// The contrast measures against their published worked examples, and the
// levels at their thresholds.
#include "../support/CaseNames.h"
#include "audit/PalettePairs.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using contrast::Rgb;
using contrast::WcagLevel;
using testsupport::caseName;
using testsupport::PrintTo;

// A colour string as the colour picker reads it.
Rgb hex(const char* text) {
    const std::string s(text);
    return audit::parseColour(&s, "#FF00FF").rgb;
}

double rounded(double v) {
    return std::round(v * 100) / 100;
}

struct RatioCase {
    const char* name;
    const char* text;
    const char* background;
    double ratio; // to 2 decimals
};

// WCAG 2's understanding documents: black on white is the largest ratio,
// #767676 the lightest grey that reaches AA on white, #777777 just misses.
constexpr RatioCase kRatios[] = {
    {"BlackOnWhite", "#000000", "#FFFFFF", 21.00},
    {"Grey767676OnWhite", "#767676", "#FFFFFF", 4.54},
    {"Grey777777OnWhite", "#777777", "#FFFFFF", 4.48},
    {"WhiteOnBlack", "#FFFFFF", "#000000", 21.00},
    {"SameColour", "#63A9C3", "#63A9C3", 1.00},
};

class RatioTest : public testing::TestWithParam<RatioCase> {};

TEST_P(RatioTest, MatchesThePublishedRatio) {
    const RatioCase& c = GetParam();
    EXPECT_DOUBLE_EQ(rounded(contrast::contrastRatio(hex(c.text), hex(c.background))), c.ratio);
    // The ratio does not depend on which colour is the text.
    EXPECT_DOUBLE_EQ(contrast::contrastRatio(hex(c.text), hex(c.background)),
                     contrast::contrastRatio(hex(c.background), hex(c.text)));
}

INSTANTIATE_TEST_SUITE_P(Published, RatioTest, testing::ValuesIn(kRatios), caseName<RatioCase>);

TEST(LuminanceTest, LinearisesBelowAndAboveTheThreshold) {
    // 10 / 255 is below 0.04045: divided by 12.92. 11 / 255 is above it.
    EXPECT_NEAR(contrast::relativeLuminance({10 / 255.0, 10 / 255.0, 10 / 255.0}),
                10 / 255.0 / 12.92, 1e-12);
    EXPECT_NEAR(contrast::relativeLuminance({11 / 255.0, 11 / 255.0, 11 / 255.0}),
                std::pow((11 / 255.0 + 0.055) / 1.055, 2.4), 1e-12);
    // The weights: pure green is 0.7152 of white.
    EXPECT_NEAR(contrast::relativeLuminance({0, 1, 0}), 0.7152, 1e-12);
}

struct LevelCase {
    const char* name;
    double ratio;
    WcagLevel level;
};

constexpr LevelCase kLevels[] = {
    {"Seven", 7.0, WcagLevel::AAA},       {"JustBelowSeven", 6.999, WcagLevel::AA},
    {"FourAndAHalf", 4.5, WcagLevel::AA}, {"JustBelowAA", 4.4999, WcagLevel::AALarge},
    {"Three", 3.0, WcagLevel::AALarge},   {"JustBelowThree", 2.999, WcagLevel::Fail},
    {"One", 1.0, WcagLevel::Fail},
};

class LevelTest : public testing::TestWithParam<LevelCase> {};

TEST_P(LevelTest, IsTheLevelTheUnroundedRatioReaches) {
    EXPECT_EQ(contrast::wcagLevel(GetParam().ratio), GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, LevelTest, testing::ValuesIn(kLevels), caseName<LevelCase>);

TEST(LevelTest, TheGrey767676ReachesAAAndTheGrey777777OnlyAALarge) {
    EXPECT_EQ(contrast::wcagLevel(contrast::contrastRatio(hex("#767676"), Rgb::white())),
              WcagLevel::AA);
    EXPECT_EQ(contrast::wcagLevel(contrast::contrastRatio(hex("#777777"), Rgb::white())),
              WcagLevel::AALarge);
}

struct ApcaCase {
    const char* name;
    const char* text;
    const char* background;
    double lc; // to 2 decimals
};

// APCA-W3 0.0.98G's own examples (black and white, and #888888 with white,
// 63.056... and -68.54...); a dark background and a dark text worked from
// the published formula by a separate implementation in Python, so that
// each polarity's background exponent meets a luminance below 1; and pairs
// too close to read.
constexpr ApcaCase kApca[] = {
    {"BlackTextOnWhite", "#000000", "#FFFFFF", 106.04},
    {"WhiteTextOnBlack", "#FFFFFF", "#000000", -107.88},
    {"Grey888TextOnWhite", "#888888", "#FFFFFF", 63.06},
    {"WhiteTextOnGrey888", "#FFFFFF", "#888888", -68.54},
    {"BlackTextOnGrey888", "#000000", "#888888", 41.02},
    {"Grey888TextOnBlack", "#888888", "#000000", -38.62},
    {"SameColour", "#777777", "#777777", 0.00},
    {"TooCloseToRead", "#F0F0F0", "#FFFFFF", 0.00},
};

class ApcaTest : public testing::TestWithParam<ApcaCase> {};

TEST_P(ApcaTest, MatchesThePublishedLc) {
    const ApcaCase& c = GetParam();
    EXPECT_DOUBLE_EQ(rounded(contrast::apcaContrast(hex(c.text), hex(c.background))), c.lc);
}

INSTANTIATE_TEST_SUITE_P(Published, ApcaTest, testing::ValuesIn(kApca), caseName<ApcaCase>);

TEST(ApcaTest, PolarityGivesTheSign) {
    const Rgb dark = hex("#202020");
    const Rgb light = hex("#E0E0E0");
    EXPECT_GT(contrast::apcaContrast(dark, light), 0);
    EXPECT_LT(contrast::apcaContrast(light, dark), 0);
    // Unlike the WCAG ratio, APCA weighs the two polarities differently.
    EXPECT_NE(std::abs(contrast::apcaContrast(dark, light)),
              std::abs(contrast::apcaContrast(light, dark)));
}

TEST(CompositeTest, MixesTheColourOverWhatIsBeneath) {
    const Rgb half = contrast::composite(Rgb::white(), 0.5, Rgb::black());
    EXPECT_DOUBLE_EQ(half.red, 0.5);
    EXPECT_EQ(contrast::composite(hex("#123456"), 1, Rgb::white()), hex("#123456"));
    EXPECT_EQ(contrast::composite(hex("#123456"), 0, Rgb::white()), Rgb::white());
}

TEST(HexTest, WritesEachComponentRoundedInUpperCase) {
    EXPECT_EQ(contrast::hexOf(hex("#63a9c3")), "#63A9C3");
    EXPECT_EQ(contrast::hexOf({0.5, 1.2, -0.1}), "#80FF00");
}

} // namespace
