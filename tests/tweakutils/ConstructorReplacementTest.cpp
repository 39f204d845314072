// Which colours pass through a replaced +[UIColor colorWithRed:green:blue:alpha:].
// The add-on replaces that class method and remaps colours made through it,
// so each helper must use exactly the constructor its contract names. This
// program installs a replacement once for all its tests (it never runs in
// the other test programs): it counts its calls and swaps red and blue.
#include "libcolorpicker/libcolorpicker.h"
#include "substrate/Substrate.h"
#include "tweakutils/UIColor+Larkspan.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using ColorWithRed = Ref<UIColor> (*)(objc_object*, SEL, CGFloat, CGFloat, CGFloat, CGFloat);

ColorWithRed savedColorWithRed = nullptr;
int replacementCalls = 0;

Ref<UIColor> swapRedAndBlue(objc_object* self, SEL cmd, CGFloat red, CGFloat green, CGFloat blue,
                            CGFloat alpha) {
    ++replacementCalls;
    return savedColorWithRed(self, cmd, blue, green, red, alpha);
}

class Replaced : public testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(MSHookMessageTyped(object_getClass(UIColor::class_()),
                                       NYX_SEL("colorWithRed:green:blue:alpha:"), &swapRedAndBlue,
                                       &savedColorWithRed));
    }
};

[[maybe_unused]] testing::Environment* const kReplaced =
    testing::AddGlobalTestEnvironment(new Replaced);

Ref<UIColor> direct(CGFloat r, CGFloat g, CGFloat b) {
    return UIColor::alloc()->initWithRed(r, g, b, 1.0);
}

struct PathCase {
    const char* name;
    std::function<Ref<UIColor>()> make;
    bool replaced;    // whether the colour is made through the class method
    const char* text; // the resulting identity string
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class ConstructorPath : public testing::TestWithParam<PathCase> {};

TEST_P(ConstructorPath, ReachesTheReplacementOnlyThroughTheClassMethod) {
    const PathCase& c = GetParam();
    const int before = replacementCalls;
    Ref<UIColor> color = c.make();
    EXPECT_EQ(replacementCalls - before, c.replaced ? 1 : 0);
    EXPECT_EQ(lk_hexStringFromColor(color)->text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    UIColor, ConstructorPath,
    testing::Values(
        PathCase{"ClassMethod", [] { return UIColor::colorWithRed(0.0, 0.0, 1.0, 1.0); }, true,
                 "#FF0000"},
        PathCase{"AllocInit", [] { return direct(0.0, 0.0, 1.0); }, false, "#0000FF"},
        PathCase{"Hue", [] { return UIColor::colorWithHue(0.0, 1.0, 1.0, 1.0); }, false, "#FF0000"},
        PathCase{"Named", [] { return UIColor::redColor(); }, false, "#FF0000"},
        PathCase{"FromHexString", [] { return lk_colorFromHexString("#112233"_ns); }, true,
                 "#332211"},
        PathCase{"Inverse", [] { return inverseColor(direct(1.0, 0.0, 0.0)); }, true, "#FFFF00"},
        PathCase{"InverseSwapped", [] { return inverseColor(direct(0.0, 1.0, 1.0)); }, true,
                 "#0000FF"},
        PathCase{"MidColor",
                 [] { return midColorFrom(direct(1.0, 0.0, 0.0), direct(1.0, 0.0, 0.0)); }, false,
                 "#FF0000"},
        PathCase{"Offset", [] { return offsetColor(direct(1.0, 0.0, 0.0)); }, false, "#FF7F7F"},
        PathCase{"Darker", [] { return darkerColor(direct(1.0, 0.0, 0.0)); }, false, "#BF0000"},
        PathCase{"Lighter", [] { return lighterColor(direct(0.5, 0.0, 0.0)); }, false, "#A50000"},
        PathCase{"ColorPicker", [] { return LCPParseColorString("#0000FF"_ns, nullptr); }, true,
                 "#FF0000"}),
    [](const testing::TestParamInfo<PathCase>& p) { return std::string(p.param.name); });

TEST(UIColor, IdentityStringMakesNoColour) {
    Ref<UIColor> c = direct(0.2, 0.4, 0.6);
    const int before = replacementCalls;
    EXPECT_EQ(lk_hexStringFromColor(c)->text(), "#336699");
    EXPECT_EQ(replacementCalls, before);
}

} // namespace
