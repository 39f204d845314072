// UIColor: the three models and their Core Graphics colours, the conversions
// between them, equality, the named colours and how the constructors relate.
#include "uikit/UIColor.h"

#include "../support/CaseNames.h"

#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// Makes colours through the constructors and reads them back through their Core Graphics colour,
// the conversion getters, equality, hash and description. Two helpers give the colour space model
// and the components, and tables feed the model and hue tests, the hue table being run in both
// directions. Components stored as given are compared exactly, while values computed between RGB
// and hue get a small tolerance. Getter tests preset their variables to -1, so an output that was
// not written shows up.
std::vector<CGFloat> componentsOf(UIColor* color) {
    // The Ref keeps the Core Graphics colour alive while its component array is copied. Alpha
    // counts as a component, so RGB gives 4 values, grey 2 and a pattern 1.
    Ref<CGColor> cg = color->CGColor();
    const CGFloat* c = CGColorGetComponents(cg);
    return std::vector<CGFloat>(c, c + CGColorGetNumberOfComponents(cg));
}

CGColorSpaceModel modelOf(UIColor* color) {
    return CGColorSpaceGetModel(CGColorGetColorSpace(color->CGColor()));
}

struct ModelCase {
    const char* name;
    // A function instead of a colour, so that the colour is made inside the test and not when the
    // suite is registered.
    std::function<Ref<UIColor>()> make;
    CGColorSpaceModel model;
    std::vector<CGFloat> components;
};

class Models : public testing::TestWithParam<ModelCase> {};

TEST_P(Models, ColourHasItsModelAndComponents) {
    const ModelCase& c = GetParam();
    Ref<UIColor> color = c.make();
    // Stops here on null, because the helpers dereference the colour.
    ASSERT_TRUE(color);
    EXPECT_EQ(modelOf(color), c.model);
    // Exact comparison: the components must come back as the same doubles, including those outside
    // 0 to 1 in the RgbNotClamped case.
    EXPECT_EQ(componentsOf(color), c.components);
}

const CGFloat kThird = 1.0 / 3.0;

INSTANTIATE_TEST_SUITE_P(
    UIColor, Models,
    testing::Values(
        ModelCase{"Rgb",
                  [] { return UIColor::colorWithRed(0.1, 0.2, 0.3, 0.4); },
                  kCGColorSpaceModelRGB,
                  {0.1, 0.2, 0.3, 0.4}},
        ModelCase{"RgbNotClamped",
                  [] { return UIColor::colorWithRed(1.5, -0.5, 0.0, 2.0); },
                  kCGColorSpaceModelRGB,
                  {1.5, -0.5, 0.0, 2.0}},
        ModelCase{"AllocInitRgb",
                  [] { return UIColor::alloc()->initWithRed(0.5, 0.6, 0.7, 1.0); },
                  kCGColorSpaceModelRGB,
                  {0.5, 0.6, 0.7, 1.0}},
        ModelCase{"Grey",
                  [] { return UIColor::colorWithWhite(0.25, 0.5); },
                  kCGColorSpaceModelMonochrome,
                  {0.25, 0.5}},
        ModelCase{"HueIsStoredAsRgb",
                  [] { return UIColor::colorWithHue(0.0, 1.0, 1.0, 0.5); },
                  kCGColorSpaceModelRGB,
                  {1.0, 0.0, 0.0, 0.5}},
        ModelCase{"Pattern",
                  [] {
                      // The single component expected of a pattern is its alpha, 1 here; the
                      // image's size does not appear among the components.
                      return UIColor::colorWithPatternImage(UIImage::make({8.0, 8.0}));
                  },
                  kCGColorSpaceModelPattern,
                  {1.0}},
        ModelCase{"White",
                  [] { return UIColor::whiteColor(); },
                  kCGColorSpaceModelMonochrome,
                  {1.0, 1.0}},
        ModelCase{"Black",
                  [] { return UIColor::blackColor(); },
                  kCGColorSpaceModelMonochrome,
                  {0.0, 1.0}},
        ModelCase{"Clear",
                  [] { return UIColor::clearColor(); },
                  kCGColorSpaceModelMonochrome,
                  {0.0, 0.0}},
        ModelCase{
            "Gray", [] { return UIColor::grayColor(); }, kCGColorSpaceModelMonochrome, {0.5, 1.0}},
        ModelCase{"DarkGray",
                  [] { return UIColor::darkGrayColor(); },
                  kCGColorSpaceModelMonochrome,
                  {kThird, 1.0}},
        ModelCase{"LightGray",
                  [] { return UIColor::lightGrayColor(); },
                  kCGColorSpaceModelMonochrome,
                  {2.0 / 3.0, 1.0}},
        ModelCase{
            "Red", [] { return UIColor::redColor(); }, kCGColorSpaceModelRGB, {1.0, 0.0, 0.0, 1.0}},
        ModelCase{"Green",
                  [] { return UIColor::greenColor(); },
                  kCGColorSpaceModelRGB,
                  {0.0, 1.0, 0.0, 1.0}},
        ModelCase{"Blue",
                  [] { return UIColor::blueColor(); },
                  kCGColorSpaceModelRGB,
                  {0.0, 0.0, 1.0, 1.0}},
        ModelCase{"Cyan",
                  [] { return UIColor::cyanColor(); },
                  kCGColorSpaceModelRGB,
                  {0.0, 1.0, 1.0, 1.0}},
        ModelCase{"Yellow",
                  [] { return UIColor::yellowColor(); },
                  kCGColorSpaceModelRGB,
                  {1.0, 1.0, 0.0, 1.0}},
        ModelCase{"Magenta",
                  [] { return UIColor::magentaColor(); },
                  kCGColorSpaceModelRGB,
                  {1.0, 0.0, 1.0, 1.0}},
        ModelCase{"Orange",
                  [] { return UIColor::orangeColor(); },
                  kCGColorSpaceModelRGB,
                  {1.0, 0.5, 0.0, 1.0}},
        ModelCase{"Purple",
                  [] { return UIColor::purpleColor(); },
                  kCGColorSpaceModelRGB,
                  {0.5, 0.0, 0.5, 1.0}},
        ModelCase{"Brown",
                  [] { return UIColor::brownColor(); },
                  kCGColorSpaceModelRGB,
                  {0.6, 0.4, 0.2, 1.0}}),
    caseName<ModelCase>);

TEST(UIColor, ClassIsFoundByNameAndCGColorIsOneObject) {
    EXPECT_EQ(objc_getClass("UIColor"), UIColor::class_());
    EXPECT_EQ(objc_getClass("UIImage"), UIImage::class_());
    Ref<UIColor> c = UIColor::colorWithRed(0.1, 0.2, 0.3, 1.0);
    // Both calls must answer the same address, so a CGColor made anew for each call would fail.
    EXPECT_EQ(c->CGColor().get(), c->CGColor().get());
}

TEST(UIColor, NamedColoursAreSharedInstances) {
    EXPECT_EQ(UIColor::whiteColor().get(), UIColor::whiteColor().get());
    EXPECT_NE(UIColor::whiteColor().get(), UIColor::blackColor().get());
}

TEST(UIColor, ClassMethodsMakeInstancesOfTheReceivingClass) {
    Class sub = objc_allocateClassPair(UIColor::class_(), "TestSubColor");
    ASSERT_NE(sub, nullptr);
    objc_registerClassPair(sub);
    Ref<UIColor> c =
        send<Ref<UIColor>>(sub, NYX_SEL("colorWithRed:green:blue:alpha:"), 1.0, 0.0, 0.0, 1.0);
    EXPECT_EQ(object_getClass(c), sub);
    EXPECT_EQ(object_getClass(c->colorWithAlphaComponent(0.5)), sub);
}

TEST(UIColor, GetRedReadsRgbAndGreyOnly) {
    CGFloat r = -1, g = -1, b = -1, a = -1;
    EXPECT_TRUE(UIColor::colorWithRed(0.1, 0.2, 0.3, 0.4)->getRed(&r, &g, &b, &a));
    EXPECT_EQ((std::array{r, g, b, a}), (std::array{0.1, 0.2, 0.3, 0.4}));
    // Grey is spread over the three channels: white 0.25 with alpha 0.5 reads as 0.25, 0.25, 0.25,
    // 0.5.
    EXPECT_TRUE(UIColor::colorWithWhite(0.25, 0.5)->getRed(&r, &g, &b, &a));
    EXPECT_EQ((std::array{r, g, b, a}), (std::array{0.25, 0.25, 0.25, 0.5}));

    // The calls above overwrote the variables, so they are preset again before checking that a
    // refused conversion writes nothing.
    r = g = b = a = -1;
    EXPECT_FALSE(UIColor::colorWithPatternImage(UIImage::make({1.0, 1.0}))->getRed(&r, &g, &b, &a));
    EXPECT_EQ((std::array{r, g, b, a}), (std::array{-1.0, -1.0, -1.0, -1.0})) << "not written";
    // Null out-parameters are skipped.
    EXPECT_TRUE(UIColor::redColor()->getRed(nullptr, nullptr, &b, nullptr));
    // b was still -1 after the refused pattern call, so 0 proves that it was written although its
    // neighbours were null.
    EXPECT_EQ(b, 0.0);
}

TEST(UIColor, GetWhiteReadsGreyOnly) {
    CGFloat w = -1, a = -1;
    EXPECT_TRUE(UIColor::colorWithWhite(0.2, 0.7)->getWhite(&w, &a));
    EXPECT_EQ(w, 0.2);
    EXPECT_EQ(a, 0.7);
    w = a = -1;
    // Three equal channels look grey, but the model decides and not the values, so an RGB colour
    // is refused.
    EXPECT_FALSE(UIColor::colorWithRed(0.2, 0.2, 0.2, 1.0)->getWhite(&w, &a));
    EXPECT_FALSE(UIColor::colorWithPatternImage(UIImage::make({1.0, 1.0}))->getWhite(&w, &a));
    EXPECT_EQ(w, -1.0);
    EXPECT_TRUE(UIColor::blackColor()->getWhite(nullptr, nullptr));
}

// Hue is a fraction of a full turn, not degrees: yellow, at 60 of 360 degrees, is 1/6.
struct Hsb {
    CGFloat hue, saturation, brightness;
};

struct HsbCase {
    const char* name;
    // Red, green and blue without alpha; both tests pass 0.5 as alpha and expect it back exactly.
    std::array<CGFloat, 3> rgb;
    Hsb hsb;
};

class HueConversions : public testing::TestWithParam<HsbCase> {};

TEST_P(HueConversions, RgbToHsb) {
    const HsbCase& c = GetParam();
    CGFloat h = -1, s = -1, v = -1, a = -1;
    ASSERT_TRUE(UIColor::colorWithRed(c.rgb[0], c.rgb[1], c.rgb[2], 0.5)->getHue(&h, &s, &v, &a));
    // Sixths and thirds have no exact binary form, hence the tolerance.
    EXPECT_NEAR(h, c.hsb.hue, 1e-12);
    EXPECT_NEAR(s, c.hsb.saturation, 1e-12);
    EXPECT_NEAR(v, c.hsb.brightness, 1e-12);
    EXPECT_EQ(a, 0.5);
}

// The same rows backwards. Grey and Black have no hue of their own, so the table gives them hue 0
// and saturation 0, which also leads back to their channels.
TEST_P(HueConversions, HsbToRgb) {
    const HsbCase& c = GetParam();
    Ref<UIColor> color = UIColor::colorWithHue(c.hsb.hue, c.hsb.saturation, c.hsb.brightness, 0.5);
    const std::vector<CGFloat> got = componentsOf(color);
    // The loop and the alpha check index up to 3, so a wrong size has to end the test here.
    ASSERT_EQ(got.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(got[i], c.rgb[i], 1e-12) << "component " << i;
    }
    EXPECT_EQ(got[3], 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    UIColor, HueConversions,
    testing::Values(HsbCase{"Red", {1.0, 0.0, 0.0}, {0.0, 1.0, 1.0}},
                    HsbCase{"Yellow", {1.0, 1.0, 0.0}, {1.0 / 6, 1.0, 1.0}},
                    HsbCase{"Green", {0.0, 1.0, 0.0}, {2.0 / 6, 1.0, 1.0}},
                    HsbCase{"Cyan", {0.0, 1.0, 1.0}, {3.0 / 6, 1.0, 1.0}},
                    HsbCase{"Blue", {0.0, 0.0, 1.0}, {4.0 / 6, 1.0, 1.0}},
                    HsbCase{"Magenta", {1.0, 0.0, 1.0}, {5.0 / 6, 1.0, 1.0}},
                    HsbCase{"Rose", {1.0, 0.0, 0.5}, {11.0 / 12, 1.0, 1.0}},
                    HsbCase{"SteelBlue", {0.2, 0.4, 0.6}, {7.0 / 12, 2.0 / 3, 0.6}},
                    HsbCase{"Olive", {0.5, 0.5, 0.25}, {1.0 / 6, 0.5, 0.5}},
                    HsbCase{"Grey", {0.4, 0.4, 0.4}, {0.0, 0.0, 0.4}},
                    HsbCase{"Black", {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}}),
    caseName<HsbCase>);

TEST(UIColor, HueWrapsAround) {
    // 1.25 and 0.25 are exact in binary, so taking off the whole turn leaves the same number and
    // exact equality can hold. A hue of 1 is a full turn and must give the same red as 0.
    EXPECT_TRUE(UIColor::colorWithHue(1.25, 0.5, 0.8, 1.0)
                    ->isEqual(UIColor::colorWithHue(0.25, 0.5, 0.8, 1.0)));
    EXPECT_EQ(componentsOf(UIColor::colorWithHue(1.0, 1.0, 1.0, 1.0)),
              componentsOf(UIColor::redColor()));
}

TEST(UIColor, GetHueOfGreyAndPattern) {
    CGFloat h = -1, s = -1, v = -1, a = -1;
    EXPECT_TRUE(UIColor::colorWithWhite(0.3, 0.9)->getHue(&h, &s, &v, &a));
    // Grey has neither hue nor saturation, and its white value becomes the brightness.
    EXPECT_EQ((std::array{h, s, v, a}), (std::array{0.0, 0.0, 0.3, 0.9}));
    EXPECT_FALSE(UIColor::colorWithPatternImage(UIImage::make({1.0, 1.0}))->getHue(&h, &s, &v, &a));
}

TEST(UIColor, EqualityIsModelAndComponents) {
    Ref<UIColor> c = UIColor::colorWithRed(0.1, 0.2, 0.3, 1.0);
    EXPECT_TRUE(c->isEqual(UIColor::alloc()->initWithRed(0.1, 0.2, 0.3, 1.0)));
    // Equal colours must have equal hashes, or hashed collections would miss them.
    EXPECT_EQ(c->hash(), UIColor::colorWithRed(0.1, 0.2, 0.3, 1.0)->hash());
    EXPECT_FALSE(c->isEqual(UIColor::colorWithRed(0.1, 0.2, 0.3, 0.5)));
    EXPECT_FALSE(UIColor::whiteColor()->isEqual(UIColor::colorWithRed(1.0, 1.0, 1.0, 1.0)))
        << "grey and RGB differ even when they look alike";
    EXPECT_TRUE(UIColor::whiteColor()->isEqual(UIColor::colorWithWhite(1.0, 1.0)));
    // An object of another class is unequal even when it is this colour's own CGColor.
    EXPECT_FALSE(c->isEqual(c->CGColor()));
    EXPECT_FALSE(c->isEqual(nullptr));

    Ref<UIImage> image = UIImage::make({4.0, 4.0});
    Ref<UIColor> p = UIColor::colorWithPatternImage(image);
    EXPECT_TRUE(p->isEqual(UIColor::colorWithPatternImage(image)));
    EXPECT_EQ(p->hash(), UIColor::colorWithPatternImage(image)->hash());
    // Patterns are equal when they share the image object; a second image of the same 4 x 4 size
    // makes a different colour.
    EXPECT_FALSE(p->isEqual(UIColor::colorWithPatternImage(UIImage::make({4.0, 4.0}))));
}

TEST(UIColor, AlphaComponentKeepsTheModel) {
    Ref<UIColor> grey = UIColor::whiteColor()->colorWithAlphaComponent(0.5);
    EXPECT_EQ(componentsOf(grey), (std::vector{1.0, 0.5}));
    EXPECT_EQ(componentsOf(UIColor::redColor()->colorWithAlphaComponent(0.25)),
              (std::vector{1.0, 0.0, 0.0, 0.25}));
    Ref<UIImage> image = UIImage::make({2.0, 2.0});
    Ref<UIColor> p = UIColor::colorWithPatternImage(image)->colorWithAlphaComponent(0.5);
    EXPECT_EQ(modelOf(p), kCGColorSpaceModelPattern);
    // Read through CGColorGetAlpha, while the model check above shows that the colour is still a
    // pattern.
    EXPECT_EQ(CGColorGetAlpha(p->CGColor()), 0.5);
    // whiteColor() answers a shared instance, so changing the receiver would change white for all
    // its users.
    EXPECT_EQ(componentsOf(UIColor::whiteColor()), (std::vector{1.0, 1.0})) << "receiver unchanged";
}

TEST(UIColor, FromCGColorSharesIt) {
    const CGFloat c[] = {0.5, 1.0};
    Ref<CGColor> cg = CGColorCreate(CGColorSpaceCreateDeviceGray(), c);
    Ref<UIColor> color = UIColor::colorWithCGColor(cg);
    ASSERT_TRUE(color);
    // The same address, not an equal copy: the UIColor wraps the object it was given. A null
    // CGColor gives a null colour.
    EXPECT_EQ(color->CGColor().get(), cg.get());
    EXPECT_TRUE(color->isEqual(UIColor::grayColor()));
    EXPECT_FALSE(UIColor::colorWithCGColor(nullptr));
}

TEST(UIColor, Description) {
    EXPECT_EQ(UIColor::colorWithRed(1.0, 0.5, 0.0, 1.0)->description()->text(),
              "<UIColor: RGB 1 0.5 0 1>");
    EXPECT_EQ(UIColor::colorWithWhite(0.25, 1.0)->description()->text(), "<UIColor: grey 0.25 1>");
    EXPECT_EQ(UIColor::colorWithPatternImage(UIImage::make({16.0, 8.0}))->description()->text(),
              "<UIColor: pattern 16x8>");
    EXPECT_EQ(objc_description(UIColor::clearColor())->text(), "<UIColor: grey 0 0>");
}

TEST(UIColor, AnUninitialisedColourReadsAsNoModel) {
    // Allocated without an init call, so there is no CGColor behind it. The getters must return
    // false, the alpha copy must be null, and r keeping its -1 shows that nothing was written.
    Ref<UIColor> raw = UIColor::alloc();
    CGFloat r = -1;
    EXPECT_FALSE(raw->CGColor());
    EXPECT_FALSE(raw->getRed(&r, nullptr, nullptr, nullptr));
    EXPECT_FALSE(raw->getHue(&r, nullptr, nullptr, nullptr));
    EXPECT_FALSE(raw->colorWithAlphaComponent(1.0));
    EXPECT_FALSE(raw->isEqual(UIColor::blackColor()));
    EXPECT_EQ(r, -1.0);
}

} // namespace
