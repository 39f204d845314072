// UIColor(Larkspan): hexadecimal strings to colours and back.
#include "../support/CaseNames.h"
#include "tweakutils/UIColor+Larkspan.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

struct FromHexCase {
    const char* name;
    std::optional<const char*> text; // nullopt: a nil string
    std::array<unsigned, 3> rgb;     // bytes the colour is made of
};

class FromHex : public testing::TestWithParam<FromHexCase> {};

TEST_P(FromHex, GivesAnOpaqueRgbColour) {
    const FromHexCase& c = GetParam();
    // Nil and the empty string are separate inputs, though both rows expect black.
    Ref<NSString> text = c.text ? NSString::make(*c.text) : nullptr;
    Ref<UIColor> color = lk_colorFromHexString(text);
    ASSERT_TRUE(color);
    Ref<CGColor> cg = color->CGColor();
    // This must hold before the components are read: an RGB colour has four, a grey one only two,
    // so the later indexes would run past the end.
    ASSERT_EQ(CGColorSpaceGetModel(CGColorGetColorSpace(cg)), kCGColorSpaceModelRGB);
    const CGFloat* got = CGColorGetComponents(cg);
    // Exact comparison is intended: each component must be the very double that byte / 255.0
    // gives.
    EXPECT_EQ(got[0], c.rgb[0] / 255.0);
    EXPECT_EQ(got[1], c.rgb[1] / 255.0);
    EXPECT_EQ(got[2], c.rgb[2] / 255.0);
    EXPECT_EQ(got[3], 1.0);
}

// The first character is dropped whatever it is, so "FF0000" is read as F0000 and gives red 15.
// The number's low 24 bits are the colour: "#FFF" is 0x000FFF, hence (0, 15, 255), and "#11223344"
// loses its 11. Nine digits overflow 32 bits and saturate to all ones, which is white.
INSTANTIATE_TEST_SUITE_P(
    LkColorFromHexString, FromHex,
    testing::Values(FromHexCase{"LowerCase", "#fdfdfd", {253, 253, 253}},
                    FromHexCase{"UpperCase", "#FDFDFD", {253, 253, 253}},
                    FromHexCase{"Mixed", "#121d27", {0x12, 0x1D, 0x27}},
                    FromHexCase{"HashOnly", "#", {0, 0, 0}},
                    FromHexCase{"NoDigit", "#zz", {0, 0, 0}}, FromHexCase{"Empty", "", {0, 0, 0}},
                    FromHexCase{"Nil", std::nullopt, {0, 0, 0}},
                    FromHexCase{"NoHashLosesFirstDigit", "FF0000", {15, 0, 0}},
                    FromHexCase{"FirstCharacterUnexamined", "xFF0000", {255, 0, 0}},
                    FromHexCase{"ShortRunIsRightAligned", "#FFF", {0, 0x0F, 0xFF}},
                    FromHexCase{"EightDigitsKeepTheLastSix", "#11223344", {0x22, 0x33, 0x44}},
                    FromHexCase{"TooLargeSaturates", "#123456789", {0xFF, 0xFF, 0xFF}},
                    FromHexCase{"StopsAtNonDigit", "#12g456", {0, 0, 0x12}},
                    FromHexCase{"ScannerSkipsSpaceAndPrefix", "# 0x0000ff", {0, 0, 0xFF}}),
    caseName<FromHexCase>);

TEST(LkColorFromHexString, CaseDoesNotMatter) {
    EXPECT_TRUE(lk_colorFromHexString("#121d27"_ns)->isEqual(lk_colorFromHexString("#121D27"_ns)));
}

struct ToHexCase {
    const char* name;
    // A function, so that the colour is made inside the running test and not while the table is
    // registered.
    std::function<Ref<UIColor>()> make;
    const char* text;
};

class ToHex : public testing::TestWithParam<ToHexCase> {};

TEST_P(ToHex, GivesTheIdentityString) {
    Ref<NSString> text = lk_hexStringFromColor(GetParam().make());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), GetParam().text);
}

Ref<UIColor> rgb(CGFloat r, CGFloat g, CGFloat b) {
    return UIColor::colorWithRed(r, g, b, 1.0);
}

constexpr CGFloat kNaN = std::numeric_limits<CGFloat>::quiet_NaN();

// Channels are truncated, not rounded: 0.5 × 255 = 127.5 gives 7F, and 0.999 × 255 = 254.745 gives
// FE.
INSTANTIATE_TEST_SUITE_P(
    LkHexStringFromColor, ToHex,
    testing::Values(
        ToHexCase{"WhiteAtHalfAlpha", [] { return UIColor::colorWithWhite(1.0, 0.5); }, "#FFFFFF"},
        ToHexCase{"Clear", [] { return UIColor::clearColor(); }, "#000000"},
        ToHexCase{"HalfTruncates", [] { return rgb(0.5, 0.5, 0.5); }, "#7F7F7F"},
        ToHexCase{"NotRounded", [] { return rgb(0.999, 0.0, 0.0); }, "#FE0000"},
        ToHexCase{"Grey", [] { return UIColor::colorWithWhite(0.2, 1.0); }, "#333333"},
        ToHexCase{"Order", [] { return rgb(1.0, 0.5, 0.0); }, "#FF7F00"},
        ToHexCase{"HueColour", [] { return UIColor::colorWithHue(0.0, 1.0, 1.0, 1.0); }, "#FF0000"},
        ToHexCase{"Pattern",
                  [] {
                      return UIColor::colorWithPatternImage(UIImage::make({1.0, 1.0}));
                  },
                  "#000000"},
        // Out of range: printf's "%02X" of the truncated 32-bit integer.
        ToHexCase{"AboveOne", [] { return rgb(2.0, 1.5, 0.0); }, "#1FE17E00"},
        ToHexCase{"SmallNegativeTruncatesToZero", [] { return rgb(-0.003, 0.0, 0.0); }, "#000000"},
        ToHexCase{"Negative", [] { return rgb(-1.0, 0.0, 0.0); }, "#FFFFFF010000"},
        ToHexCase{"HugeSaturates", [] { return rgb(1e300, -1e300, 0.0); }, "#7FFFFFFF8000000000"},
        // 2^31 / 255 times 255 is exactly 2^31, the first value beyond INT32_MAX.
        ToHexCase{"ExactlyTwoToThe31Saturates", [] { return rgb(2147483648.0 / 255.0, 0.0, 0.0); },
                  "#7FFFFFFF0000"},
        ToHexCase{"NaNIsZero", [] { return rgb(kNaN, 1.0, kNaN); }, "#00FF00"}),
    caseName<ToHexCase>);

// The directions differ here: a nil string parses to black, but a nil colour gives no text.
TEST(LkHexStringFromColor, NilGivesNil) {
    EXPECT_FALSE(lk_hexStringFromColor(nullptr));
}

TEST(LkHexStringFromColor, AlphaIsLeftOut) {
    EXPECT_EQ(lk_hexStringFromColor(rgb(0.2, 0.4, 0.6))->text(),
              lk_hexStringFromColor(UIColor::colorWithRed(0.2, 0.4, 0.6, 0.1))->text());
}

std::string hexString(unsigned r, unsigned g, unsigned b, bool upper) {
    // Room for the hash, six digits and the terminator, so each argument must stay below 256.
    char text[8];
    std::snprintf(text, sizeof text, upper ? "#%02X%02X%02X" : "#%02x%02x%02x", r, g, b);
    return text;
}

// Every byte value in every channel, from either case, converts back to the
// same digits in upper case.
TEST(HexRoundTrip, EveryChannelValueComesBackInUpperCase) {
    for (unsigned v = 0; v < 256; ++v) {
        // As 97 is odd, v * 97 + 13 modulo 256 also takes every byte value once, in an order
        // unlike the other two channels, so swapped channels show up.
        const unsigned r = v, g = 255 - v, b = (v * 97 + 13) % 256;
        const std::string expected = hexString(r, g, b, true);
        for (bool upper : {true, false}) {
            Ref<UIColor> color = lk_colorFromHexString(NSString::make(hexString(r, g, b, upper)));
            EXPECT_EQ(lk_hexStringFromColor(color)->text(), expected);
        }
    }
}

} // namespace
