// UIColor(Larkspan): the lightness test and the colours derived from a colour.
#include "../support/CaseNames.h"
#include "tweakutils/UIColor+Larkspan.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

using Rgba = std::array<CGFloat, 4>;

Rgba rgbaOf(UIColor* color) {
    // The start value lies outside the range of a component, so one left unwritten by a failed
    // read cannot pass for a real 0.
    Rgba c{-1, -1, -1, -1};
    EXPECT_TRUE(color->getRed(&c[0], &c[1], &c[2], &c[3]));
    return c;
}

// The string carries no alpha and cuts each component down to a whole byte, so tests that need
// either use rgbaOf.
std::string hexOf(UIColor* color) {
    return lk_hexStringFromColor(color)->text();
}

// A colour without RGB or hue components, used wherever a test needs one that cannot be read.
Ref<UIColor> pattern() {
    return UIColor::colorWithPatternImage(UIImage::make({4.0, 4.0}));
}

Ref<UIColor> grey(CGFloat white) {
    return UIColor::colorWithWhite(white, 1.0);
}

struct LightCase {
    const char* name;
    std::function<Ref<UIColor>()> make;
    bool light;
};

class Lightness : public testing::TestWithParam<LightCase> {};

TEST_P(Lightness, IsLightColor) {
    EXPECT_EQ(isLightColor(GetParam().make()), GetParam().light);
}

INSTANTIATE_TEST_SUITE_P(
    IsLightColor, Lightness,
    testing::Values(
        LightCase{"White", [] { return UIColor::whiteColor(); }, true},
        LightCase{"WhiteTransparent", [] { return UIColor::colorWithWhite(1.0, 0.0); }, true},
        LightCase{"Yellow", [] { return UIColor::yellowColor(); }, true}, // 0.886
        LightCase{"Cyan", [] { return UIColor::cyanColor(); }, true},     // 0.701
        LightCase{"Red", [] { return UIColor::redColor(); }, false},      // 0.299
        LightCase{"Green", [] { return UIColor::greenColor(); }, false},  // 0.587
        LightCase{"RgbGrey07", [] { return UIColor::colorWithRed(0.7, 0.7, 0.7, 1.0); }, true},
        LightCase{"Grey07", [] { return grey(0.7); }, true},
        // Between 0.7f (0.699999988...) and 0.7: light only with the
        // single-precision threshold.
        LightCase{"JustBelowDoubleThreshold", [] { return grey(0.69999999); }, true},
        LightCase{"JustBelowSingleThreshold", [] { return grey(0.69999998); }, false},
        LightCase{"GreyAtSingleThreshold", [] { return grey(static_cast<double>(0.7f)); }, true},
        LightCase{"Black", [] { return UIColor::blackColor(); }, false},
        LightCase{"Clear", [] { return UIColor::clearColor(); }, false},
        LightCase{"Pattern", [] { return pattern(); }, false}),
    caseName<LightCase>);

// The second colour is a grey, so its white value stands for red, green and blue alike: green is
// (0.5 + 0.75) / 2 = 0.625. Alpha is averaged as well, (1 + 0.5) / 2. All these values are exact
// in binary, which allows plain equality.
TEST(MidColorFrom, AveragesEveryComponent) {
    Ref<UIColor> a = UIColor::colorWithRed(0.25, 0.5, 1.0, 1.0);
    Ref<UIColor> b = UIColor::colorWithWhite(0.75, 0.5);
    EXPECT_EQ(rgbaOf(midColorFrom(a, b)), (Rgba{0.5, 0.625, 0.875, 0.75}));
}

// Eight different values, each sum exact: a component paired with another's
// shows in the result.
TEST(MidColorFrom, PairsEachComponentWithItsOwn) {
    Ref<UIColor> a = UIColor::colorWithRed(0.125, 0.25, 0.5, 1.0);
    Ref<UIColor> b = UIColor::colorWithRed(0.0625, 0.375, 0.75, 0.875);
    EXPECT_EQ(rgbaOf(midColorFrom(a, b)), (Rgba{0.09375, 0.3125, 0.625, 0.9375}));
}

// With an unreadable receiver the result is the same object, not a copy, whether the other colour
// is readable, a pattern or nil.
TEST(MidColorFrom, PatternReceiverIsAnsweredItself) {
    Ref<UIColor> p = pattern();
    Ref<UIColor> black = UIColor::blackColor();
    for (UIColor* other : {black.get(), p.get(), static_cast<UIColor*>(nullptr)}) {
        EXPECT_EQ(midColorFrom(p, other).get(), p.get());
    }
    EXPECT_EQ(offsetColor(p).get(), p.get()) << "through midColorFrom";
}

// Unlike the receiver, an argument that is nil or a pattern is averaged in as four zeros, so each
// component is halved, alpha included: 1.0 becomes 0.5.
TEST(MidColorFrom, UnreadableArgumentCountsAsZero) {
    Ref<UIColor> a = UIColor::colorWithRed(0.2, 0.4, 0.6, 1.0);
    EXPECT_EQ(rgbaOf(midColorFrom(a, nullptr)), (Rgba{0.1, 0.2, 0.3, 0.5}));
    EXPECT_EQ(rgbaOf(midColorFrom(a, pattern())), (Rgba{0.1, 0.2, 0.3, 0.5}));
}

struct OffsetCase {
    const char* name;
    std::function<Ref<UIColor>()> make;
    Rgba expected;
};

class Offset : public testing::TestWithParam<OffsetCase> {};

TEST_P(Offset, PullsHalfwayToTheContrast) {
    Ref<UIColor> offset = offsetColor(GetParam().make());
    const Rgba got = rgbaOf(offset);
    for (size_t i = 0; i < 4; ++i) {
        // The expected fractions may be rounded differently from the helper's own arithmetic, so a
        // few units in the last place are allowed.
        EXPECT_DOUBLE_EQ(got[i], GetParam().expected[i]) << "component " << i;
    }
}

Ref<UIColor> hex(const char* text) {
    return lk_colorFromHexString(NSString::make(text));
}

// A light colour is averaged with opaque black, any other with opaque white. FD is 253, giving 253
// / 2 = 126.5; 12 is 18, giving (18 + 255) / 2 = 136.5. Clear counts as dark, and its alpha moves
// halfway to 1 as well.
INSTANTIATE_TEST_SUITE_P(
    OffsetColor, Offset,
    testing::Values(
        OffsetCase{"WhiteToBlack", [] { return UIColor::whiteColor(); }, {0.5, 0.5, 0.5, 1.0}},
        OffsetCase{"LightToBlack",
                   [] { return hex("#FDFDFD"); },
                   {126.5 / 255, 126.5 / 255, 126.5 / 255, 1.0}},
        OffsetCase{"DarkToWhite",
                   [] { return hex("#121D27"); },
                   {136.5 / 255, 142.0 / 255, 147.0 / 255, 1.0}},
        OffsetCase{"ClearToWhite", [] { return UIColor::clearColor(); }, {0.5, 0.5, 0.5, 0.5}}),
    caseName<OffsetCase>);

// Halves are cut, not rounded: 127.5 gives 7F, 126.5 gives 7E and 136.5 gives 88.
TEST(OffsetColor, IdentityStrings) {
    EXPECT_EQ(hexOf(offsetColor(UIColor::whiteColor())), "#7F7F7F");
    EXPECT_EQ(hexOf(offsetColor(hex("#FDFDFD"))), "#7E7E7E");
    EXPECT_EQ(hexOf(offsetColor(hex("#121D27"))), "#888E93");
}

// Brightness is multiplied by 0.75, so white reads 191.25, cut to BF, and black stays black. Hue,
// saturation and alpha must come through unchanged.
TEST(DarkerColor, ScalesBrightness) {
    EXPECT_EQ(hexOf(darkerColor(UIColor::whiteColor())), "#BFBFBF");
    EXPECT_EQ(rgbaOf(darkerColor(UIColor::blackColor())), (Rgba{0.0, 0.0, 0.0, 1.0}));

    CGFloat h0, s0, v0, a0, h, s, v, a;
    Ref<UIColor> c = UIColor::colorWithRed(0.2, 0.4, 0.6, 0.5);
    // The variables start uninitialised, so a failed read has to end the test before they are
    // compared.
    ASSERT_TRUE(c->getHue(&h0, &s0, &v0, &a0));
    ASSERT_TRUE(darkerColor(c)->getHue(&h, &s, &v, &a));
    EXPECT_DOUBLE_EQ(h, h0);
    EXPECT_DOUBLE_EQ(s, s0);
    EXPECT_DOUBLE_EQ(v, v0 * 0.75);
    EXPECT_EQ(a, 0.5);
}

struct LighterCase {
    const char* name;
    std::function<Ref<UIColor>()> make;
    CGFloat brightness;
    CGFloat alpha;
    const char* text;
};

class Lighter : public testing::TestWithParam<LighterCase> {};

TEST_P(Lighter, RaisesBrightness) {
    const LighterCase& c = GetParam();
    Ref<UIColor> lighter = lighterColor(c.make());
    // A nil result has to stop the test here, since the next lines call methods on it.
    ASSERT_TRUE(lighter);
    CGFloat v = -1, a = -1;
    ASSERT_TRUE(lighter->getHue(nullptr, nullptr, &v, &a));
    EXPECT_DOUBLE_EQ(v, c.brightness);
    EXPECT_EQ(a, c.alpha);
    EXPECT_EQ(hexOf(lighter), c.text);
}

// Brightness is multiplied by 1.3 and capped at 1: 0.5 gives 0.65, while 0.8 would give 1.04 and
// ends at 1. Scaling cannot lift black, so it gets a fixed 0.078, and 0.078 × 255 = 19.89 is cut
// to 13. The nearly black red counts as black because 0.003 × 255 = 0.765 is cut to 0.
INSTANTIATE_TEST_SUITE_P(
    LighterColor, Lighter,
    testing::Values(
        LighterCase{"Black", [] { return UIColor::blackColor(); }, 0.078, 1.0, "#131313"},
        LighterCase{"BlackHalfAlpha", [] { return UIColor::colorWithWhite(0.0, 0.5); }, 0.078, 0.5,
                    "#131313"},
        LighterCase{"Clear", [] { return UIColor::clearColor(); }, 0.078, 0.0, "#131313"},
        // Any colour whose identity string is #000000 counts as black; its
        // hue and saturation stay.
        LighterCase{"NearlyBlackRed", [] { return UIColor::colorWithRed(0.003, 0.0, 0.0, 1.0); },
                    0.078, 1.0, "#130000"},
        LighterCase{"White", [] { return UIColor::whiteColor(); }, 1.0, 1.0, "#FFFFFF"},
        LighterCase{"CappedAtOne", [] { return UIColor::colorWithHue(0.5, 1.0, 0.8, 1.0); }, 1.0,
                    1.0, "#00FFFF"},
        LighterCase{"Scaled", [] { return UIColor::colorWithWhite(0.5, 0.25); }, 0.65, 0.25,
                    "#A5A5A5"}),
    caseName<LighterCase>);

// Each of red, green and blue becomes 1 minus itself, so 0.25 gives 0.75. For a pattern the zeros
// turn into white, while the kept alpha of 0 leaves it transparent.
TEST(InverseColor, InvertsRgbAndKeepsAlpha) {
    EXPECT_EQ(rgbaOf(inverseColor(UIColor::colorWithRed(0.25, 0.5, 1.0, 0.5))),
              (Rgba{0.75, 0.5, 0.0, 0.5}));
    EXPECT_EQ(hexOf(inverseColor(UIColor::whiteColor())), "#000000");
    EXPECT_EQ(rgbaOf(inverseColor(pattern())), (Rgba{1.0, 1.0, 1.0, 0.0}))
        << "an unreadable receiver counts as all components 0";
}

// These two answer nil where midColorFrom hands back the pattern and inverseColor makes a
// transparent white, so callers must check their result.
TEST(DerivedColors, HueBasedOnesAreNilForPatterns) {
    EXPECT_FALSE(darkerColor(pattern()));
    EXPECT_FALSE(lighterColor(pattern()));
}

// A nil receiver gives false or nil from each helper; only a nil argument to midColorFrom is
// treated as zeros.
TEST(DerivedColors, NilReceiverGivesNil) {
    EXPECT_FALSE(isLightColor(nullptr));
    EXPECT_FALSE(midColorFrom(nullptr, UIColor::whiteColor()));
    EXPECT_FALSE(offsetColor(nullptr));
    EXPECT_FALSE(darkerColor(nullptr));
    EXPECT_FALSE(lighterColor(nullptr));
    EXPECT_FALSE(inverseColor(nullptr));
}

TEST(DerivedColors, ReceiverIsNeverModified) {
    Ref<UIColor> c = UIColor::colorWithRed(0.2, 0.4, 0.6, 0.8);
    // The list holds the helpers that take just a colour and return one, since its entries must
    // share one function type. The receiver must be readable here: offsetColor hands a pattern
    // back as the same object, which the pointer check would reject.
    for (auto derive : {&offsetColor, &darkerColor, &lighterColor, &inverseColor}) {
        Ref<UIColor> d = derive(c);
        EXPECT_NE(d.get(), c.get());
        EXPECT_EQ(rgbaOf(c), (Rgba{0.2, 0.4, 0.6, 0.8}));
    }
}

} // namespace
