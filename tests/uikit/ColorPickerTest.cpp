// LCPParseColorString: the accepted colour-string forms, and the fallback for
// everything else.
#include "foundation/NSNumber.h"
#include "libcolorpicker/libcolorpicker.h"

#include <array>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Feeds strings, other objects and null to the colour parser and hands each result to
// expectColour, which checks the RGB model and then the four components. Two tables drive the
// parameterised suites, one of accepted strings and one of rejected ones. Both pass "#123456" as
// the fallback, a colour no accepted row expects, so a fallback taken by mistake fails the case.
// The plain tests cover values that are no strings, how the fallback itself is parsed, and the
// result when neither parses.
struct Expected {
    std::array<int, 3> rgb; // 0..255
    CGFloat alpha;
};

void expectColour(UIColor* color, const Expected& e) {
    ASSERT_TRUE(color);
    EXPECT_EQ(CGColorSpaceGetModel(CGColorGetColorSpace(color->CGColor())), kCGColorSpaceModelRGB);
    // Starting at -1, outside the range of a component, makes one that getRed leaves unwritten
    // fail below.
    CGFloat r = -1, g = -1, b = -1, a = -1;
    ASSERT_TRUE(color->getRed(&r, &g, &b, &a));
    // The tolerance is a few units in the last place, so 128 must come out as 128 / 255.0 (about
    // 0.50196) and not as a rounded 0.5.
    EXPECT_DOUBLE_EQ(r, e.rgb[0] / 255.0);
    EXPECT_DOUBLE_EQ(g, e.rgb[1] / 255.0);
    EXPECT_DOUBLE_EQ(b, e.rgb[2] / 255.0);
    EXPECT_DOUBLE_EQ(a, e.alpha);
}

struct ParseCase {
    const char* text;
    Expected colour;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in ParseCase's namespace; a
// failing case then shows its string.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ValidForms : public testing::TestWithParam<ParseCase> {};

TEST_P(ValidForms, GiveTheirColour) {
    expectColour(LCPParseColorString(NSString::make(GetParam().text), "#123456"_ns),
                 GetParam().colour);
}

// In the three-digit rows each digit is doubled: "#F80" gives FF, 88, 00, so green is 136 / 255.
INSTANTIATE_TEST_SUITE_P(LCPParseColorString, ValidForms,
                         testing::Values(ParseCase{"#FF8000", {{255, 128, 0}, 1.0}},
                                         ParseCase{"#fdfdfd", {{253, 253, 253}, 1.0}},
                                         ParseCase{"#121D27", {{0x12, 0x1D, 0x27}, 1.0}},
                                         ParseCase{"63a9c3", {{0x63, 0xA9, 0xC3}, 1.0}},
                                         ParseCase{"#F80", {{0xFF, 0x88, 0x00}, 1.0}},
                                         ParseCase{"a1b", {{0xAA, 0x11, 0xBB}, 1.0}},
                                         ParseCase{"#FF0000:0.5", {{255, 0, 0}, 0.5}},
                                         ParseCase{"00ff00:.25", {{0, 255, 0}, 0.25}},
                                         ParseCase{"#00F:1", {{0, 0, 255}, 1.0}},
                                         ParseCase{"#000000:0", {{0, 0, 0}, 0.0}},
                                         ParseCase{"#FFFFFF:1.000", {{255, 255, 255}, 1.0}}));

class InvalidForms : public testing::TestWithParam<const char*> {};

TEST_P(InvalidForms, GiveTheFallback) {
    expectColour(LCPParseColorString(NSString::make(GetParam()), "#123456"_ns),
                 {{0x12, 0x34, 0x56}, 1.0});
}

INSTANTIATE_TEST_SUITE_P(LCPParseColorString, InvalidForms,
                         testing::Values("", "#", "#12345", "#1234567", "#11223344", "#GG0000",
                                         "#FF0000:", "#FF0000:1.5", "#FF0000:-0.5", "#FF0000:0.5:1",
                                         "#FF0000:abc", "#FF0000:.", "#FF0000:0.5.5", " #FF0000",
                                         "#FF0000 ", "##FF0000", "red", "0x123"));

TEST(LCPParseColorString, NonStringsGiveTheFallback) {
    const Expected fallback{{0x12, 0x1D, 0x27}, 1.0};
    expectColour(LCPParseColorString(nullptr, "#121d27"_ns), fallback);
    // 0xFF0000 would be red if read as a packed number; expecting the fallback pins that numbers
    // are not converted.
    expectColour(LCPParseColorString(NSNumber::numberWithInt(0xFF0000), "#121d27"_ns), fallback);
    expectColour(LCPParseColorString(UIColor::redColor(), "#121d27"_ns), fallback);
}

TEST(LCPParseColorString, FallbackIsParsedTheSameWay) {
    expectColour(LCPParseColorString(nullptr, "F00:0.5"_ns), {{255, 0, 0}, 0.5});
    // A valid value does not look at the fallback.
    expectColour(LCPParseColorString("#00FF00"_ns, "zz"_ns), {{0, 255, 0}, 1.0});
}

TEST(LCPParseColorString, BrokenFallbackGivesOpaqueBlack) {
    expectColour(LCPParseColorString(nullptr, nullptr), {{0, 0, 0}, 1.0});
    expectColour(LCPParseColorString("nope"_ns, "#zz"_ns), {{0, 0, 0}, 1.0});
}

} // namespace
