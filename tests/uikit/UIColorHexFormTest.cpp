// The platform's colour identity text, as the simulated apps print colours.
#include "uikit/UIColorHexForm.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string hexForm(UIColor* color) {
    UIColorHexForm form;
    return std::string(UIColorGetHexForm(color, form));
}

// A colour class that answers the conversions with its own values, so a
// conversion that read the Core Graphics components directly, instead of
// sending the messages, would print the colour it was made with.
Class greyAnsweringClass() {
    static Class cls = [] {
        Class c = objc_allocateClassPair(UIColor::class_(), "TestGreyAnsweringColor");
        class_addMethod(
            c, NYX_SEL("getRed:green:blue:alpha:"),
            +[](UIColor*, SEL, CGFloat*, CGFloat*, CGFloat*, CGFloat*) { return false; });
        class_addMethod(
            c, NYX_SEL("getWhite:alpha:"), +[](UIColor*, SEL, CGFloat* white, CGFloat* alpha) {
                *white = 0.5;
                *alpha = 1.0;
                return true;
            });
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

TEST(UIColorHexForm, ReadsTheColourThroughItsConversionMessages) {
    Ref<UIColor> color = send<Ref<UIColor>>(
        greyAnsweringClass(), NYX_SEL("colorWithRed:green:blue:alpha:"), 1.0, 0.0, 0.0, 1.0);
    ASSERT_TRUE(object_isKindOfClass(color, greyAnsweringClass()));
    EXPECT_EQ(hexForm(color.get()), "#7F7F7F");
}

TEST(UIColorHexForm, TheWidestTextFillsTheFormExactly) {
    Ref<UIColor> color = UIColor::colorWithRed(-1e300, -1e300, -1e300, 1.0);
    UIColorHexForm form;
    std::string_view text = UIColorGetHexForm(color.get(), form);
    EXPECT_EQ(text, "#800000008000000080000000");
    EXPECT_EQ(text.size(), sizeof form.buffer);
}

TEST(UIColorHexForm, RgbGreyAndNil) {
    EXPECT_EQ(hexForm(UIColor::colorWithRed(1.0, 0.5, 0.0, 0.25).get()), "#FF7F00");
    EXPECT_EQ(hexForm(UIColor::colorWithWhite(0.2, 1.0).get()), "#333333");
    EXPECT_EQ(hexForm(nullptr), "");
}

} // namespace
