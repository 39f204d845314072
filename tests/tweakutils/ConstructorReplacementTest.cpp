// Which colours pass through the replaced class constructors of UIColor.
// The add-on replaces +[UIColor colorWithRed:green:blue:alpha:] and remaps
// colours made through it, so each helper must use exactly the constructor
// its contract names. This program installs two replacements once for all
// its tests (they never run in the other test programs): the RGB one counts
// its calls and swaps red and blue, the hue one only counts.
#include "libcolorpicker/libcolorpicker.h"
#include "substrate/Substrate.h"
#include "tweakutils/UIColor+Larkspan.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using ColorWith = Ref<UIColor> (*)(objc_object*, SEL, CGFloat, CGFloat, CGFloat, CGFloat);

// SetUp passes the addresses of both saved pointers to the hook call. They stay null until then,
// so neither replacement can forward a call before the environment has been set up.
ColorWith savedColorWithRed = nullptr;
ColorWith savedColorWithHue = nullptr;
// Both counters run on across the tests and are not reset, so a test must note the value first and
// compare the difference.
int replacementCalls = 0;
int hueCalls = 0;

// The swap leaves a mark in the result as well as in the count: a request for blue (0, 0, 1) is
// forwarded as (1, 0, 0) and reads #FF0000.
Ref<UIColor> swapRedAndBlue(objc_object* self, SEL cmd, CGFloat red, CGFloat green, CGFloat blue,
                            CGFloat alpha) {
    ++replacementCalls;
    return savedColorWithRed(self, cmd, blue, green, red, alpha);
}

// Forwards its arguments unchanged, so a pass through here shows only in hueCalls, not in the
// colour.
Ref<UIColor> countHue(objc_object* self, SEL cmd, CGFloat hue, CGFloat saturation,
                      CGFloat brightness, CGFloat alpha) {
    ++hueCalls;
    return savedColorWithHue(self, cmd, hue, saturation, brightness, alpha);
}

class Replaced : public testing::Environment {
public:
    void SetUp() override {
        // Class methods are looked up on the metaclass, so the hooks must go there; the class
        // itself holds the instance methods.
        Class meta = object_getClass(UIColor::class_());
        ASSERT_TRUE(MSHookMessageTyped(meta, NYX_SEL("colorWithRed:green:blue:alpha:"),
                                       &swapRedAndBlue, &savedColorWithRed));
        ASSERT_TRUE(MSHookMessageTyped(meta, NYX_SEL("colorWithHue:saturation:brightness:alpha:"),
                                       &countHue, &savedColorWithHue));
    }
};

// The initialiser registers the environment before main, and googletest then owns and deletes it.
// The pointer exists only to make that registration run.
[[maybe_unused]] testing::Environment* const kReplaced =
    testing::AddGlobalTestEnvironment(new Replaced);

// Builds inputs by alloc and init, which bypasses both replacements: the components arrive
// unswapped and no counter moves.
Ref<UIColor> direct(CGFloat r, CGFloat g, CGFloat b) {
    return UIColor::alloc()->initWithRed(r, g, b, 1.0);
}

// The class constructor a colour is made through, if any.
enum class Via { Rgb, Hue, Neither };

struct PathCase {
    const char* name;
    // A function rather than a finished colour, so that the constructor runs inside the test,
    // between the two readings of the counters.
    std::function<Ref<UIColor>()> make;
    Via via;
    const char* text; // the resulting identity string
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class ConstructorPath : public testing::TestWithParam<PathCase> {};

TEST_P(ConstructorPath, ReachesAReplacementOnlyThroughItsClassMethod) {
    const PathCase& c = GetParam();
    const int rgbBefore = replacementCalls;
    const int hueBefore = hueCalls;
    Ref<UIColor> color = c.make();
    // The difference must be exactly 1 or 0, so a helper that went through the constructor twice
    // would fail too.
    EXPECT_EQ(replacementCalls - rgbBefore, c.via == Via::Rgb ? 1 : 0) << "RGB constructor";
    EXPECT_EQ(hueCalls - hueBefore, c.via == Via::Hue ? 1 : 0) << "hue constructor";
    EXPECT_EQ(lk_hexStringFromColor(color)->text(), c.text);
}

// Where the path is Rgb, the text shows the swap applied to the helper's own result: the inverse
// of red is (0, 1, 1), which comes out as (1, 1, 0), #FFFF00. The other texts are unswapped.
// Darker gives 0.75 × 255 = 191.25, cut to BF, and Lighter 0.5 × 1.3 × 255 = 165.75, cut to A5.
INSTANTIATE_TEST_SUITE_P(
    UIColor, ConstructorPath,
    testing::Values(
        PathCase{"ClassMethod", [] { return UIColor::colorWithRed(0.0, 0.0, 1.0, 1.0); }, Via::Rgb,
                 "#FF0000"},
        PathCase{"AllocInit", [] { return direct(0.0, 0.0, 1.0); }, Via::Neither, "#0000FF"},
        PathCase{"Hue", [] { return UIColor::colorWithHue(0.0, 1.0, 1.0, 1.0); }, Via::Hue,
                 "#FF0000"},
        PathCase{"Named", [] { return UIColor::redColor(); }, Via::Neither, "#FF0000"},
        PathCase{"FromHexString", [] { return lk_colorFromHexString("#112233"_ns); }, Via::Rgb,
                 "#332211"},
        PathCase{"Inverse", [] { return inverseColor(direct(1.0, 0.0, 0.0)); }, Via::Rgb,
                 "#FFFF00"},
        PathCase{"InverseSwapped", [] { return inverseColor(direct(0.0, 1.0, 1.0)); }, Via::Rgb,
                 "#0000FF"},
        PathCase{"MidColor",
                 [] { return midColorFrom(direct(1.0, 0.0, 0.0), direct(1.0, 0.0, 0.0)); },
                 Via::Neither, "#FF0000"},
        PathCase{"Offset", [] { return offsetColor(direct(1.0, 0.0, 0.0)); }, Via::Neither,
                 "#FF7F7F"},
        PathCase{"Darker", [] { return darkerColor(direct(1.0, 0.0, 0.0)); }, Via::Hue, "#BF0000"},
        PathCase{"Lighter", [] { return lighterColor(direct(0.5, 0.0, 0.0)); }, Via::Hue,
                 "#A50000"},
        PathCase{"ColorPicker", [] { return LCPParseColorString("#0000FF"_ns, nullptr); }, Via::Rgb,
                 "#FF0000"}),
    [](const testing::TestParamInfo<PathCase>& p) { return std::string(p.param.name); });

// Reading the string must not go through the RGB constructor. The components are 51, 102 and 153
// out of 255, hence 33, 66 and 99.
TEST(UIColor, IdentityStringMakesNoColour) {
    Ref<UIColor> c = direct(0.2, 0.4, 0.6);
    const int before = replacementCalls;
    EXPECT_EQ(lk_hexStringFromColor(c)->text(), "#336699");
    EXPECT_EQ(replacementCalls, before);
}

} // namespace
