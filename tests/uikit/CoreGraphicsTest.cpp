// Core Graphics: geometry and its encodings, colour spaces, and colours as
// reference-counted objects with their components.
#include "../support/CaseNames.h"
#include "coregraphics/CGColor.h"
#include "uikit/UIImage.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// Checks that geometry structures encode, compare and travel as plain values, and that colour
// spaces and colours behave as objects held by Ref. The parameterised suite turns each
// ComponentCase into a colour through its space function and CGColorCreate, then reads the
// components back. The rgb and grey helpers further down build the device colours that the
// equality and hash tests compare. No test relies on state left by another.
TEST(Geometry, EncodingsNestTheirMembers) {
    EXPECT_EQ(TypeEncoding<CGPoint>::value, "{CGPoint=dd}");
    EXPECT_EQ(TypeEncoding<CGSize>::value, "{CGSize=dd}");
    EXPECT_EQ(TypeEncoding<CGRect>::value, "{CGRect={CGPoint=dd}{CGSize=dd}}");
    EXPECT_EQ(TypeEncoding<CGFloat*>::value, "^d");
}

TEST(Geometry, StructuresTravelThroughMessagesByValue) {
    Ref<UIImage> image = UIImage::make(CGSizeMake(16.0, 9.0));
    EXPECT_EQ(image->size(), CGSizeMake(16.0, 9.0));
    // A message to nil answers a zeroed structure.
    EXPECT_EQ(send<CGSize>(nullptr, NYX_SEL("size")), CGSizeZero);
}

// A negative width extends leftwards from the origin: x 10 with width -4 covers 6 to 10, so the
// minimum is 6, the maximum 10 and the width 4.
TEST(Geometry, EdgesOfRectanglesWithNegativeSizes) {
    const CGRect r = CGRectMake(10.0, 20.0, -4.0, 6.0);
    // The stored fields stay as given; only the accessors work out the normalised edges.
    EXPECT_EQ(r.origin, CGPointMake(10.0, 20.0));
    EXPECT_EQ(CGRectGetMinX(r), 6.0);
    EXPECT_EQ(CGRectGetMaxX(r), 10.0);
    EXPECT_EQ(CGRectGetWidth(r), 4.0);
    EXPECT_EQ(CGRectGetMidY(r), 23.0);
    EXPECT_TRUE(CGRectEqualToRect(r, CGRectMake(10.0, 20.0, -4.0, 6.0)));
    // Both rectangles cover the same area, yet they differ because equality compares origin and
    // size as stored.
    EXPECT_FALSE(CGRectEqualToRect(r, CGRectMake(6.0, 20.0, 4.0, 6.0)));
    // One zero dimension is enough to make a rectangle empty, whatever the other is.
    EXPECT_TRUE(CGRectIsEmpty(CGRectMake(1.0, 1.0, 0.0, 5.0)));
}

TEST(ColorSpace, ModelsAndComponentCounts) {
    Ref<CGColorSpace> rgb = CGColorSpaceCreateDeviceRGB();
    Ref<CGColorSpace> grey = CGColorSpaceCreateDeviceGray();
    Ref<CGColorSpace> pattern = CGColorSpaceCreatePattern(rgb);
    EXPECT_EQ(CGColorSpaceGetModel(rgb), kCGColorSpaceModelRGB);
    EXPECT_EQ(CGColorSpaceGetModel(grey), kCGColorSpaceModelMonochrome);
    EXPECT_EQ(CGColorSpaceGetModel(pattern), kCGColorSpaceModelPattern);
    EXPECT_EQ(CGColorSpaceGetModel(nullptr), kCGColorSpaceModelUnknown);
    EXPECT_EQ(CGColorSpaceGetNumberOfComponents(rgb), 3u);
    EXPECT_EQ(CGColorSpaceGetNumberOfComponents(grey), 1u);
    // A pattern space counts no components of its own, even with a three-component base beneath
    // it.
    EXPECT_EQ(CGColorSpaceGetNumberOfComponents(pattern), 0u);
    EXPECT_EQ(CGColorSpaceGetBaseColorSpace(pattern), rgb.get());
    EXPECT_EQ(CGColorSpaceGetBaseColorSpace(rgb), nullptr);
    EXPECT_EQ(CGColorSpaceCreateDeviceRGB().get(), rgb.get()) << "device spaces are shared";
}

struct ComponentCase {
    const char* name;
    // A function rather than a ready space, so the space is created inside the test body; a lambda
    // without captures converts to it too.
    Ref<CGColorSpace> (*space)();
    // Alpha comes last, so the size is the space's component count plus one: 2 for grey, 4 for
    // RGB, 1 for a pattern.
    std::vector<CGFloat> components;
};

class ColorComponents : public testing::TestWithParam<ComponentCase> {};

TEST_P(ColorComponents, AreCopiedAsGivenWithAlphaLast) {
    const ComponentCase& c = GetParam();
    std::vector<CGFloat> source = c.components;
    Ref<CGColorSpace> space = c.space();
    // Only a pointer is passed, so the number of values read has to follow from the space; the
    // array must hold that many plus alpha.
    Ref<CGColor> color = CGColorCreate(space, source.data());
    ASSERT_TRUE(color);
    source.assign(source.size(), -9.0); // the colour keeps its own copy

    // An assertion rather than an expectation, because the range built below would read past the
    // end if the colour held fewer values.
    ASSERT_EQ(CGColorGetNumberOfComponents(color), c.components.size());
    const CGFloat* got = CGColorGetComponents(color);
    // Exact comparison is intended: 1.5 and -0.25 must come back unclamped.
    EXPECT_EQ(std::vector<CGFloat>(got, got + c.components.size()), c.components);
    EXPECT_EQ(CGColorGetAlpha(color), c.components.back());
    EXPECT_EQ(CGColorGetColorSpace(color), space.get());
}

INSTANTIATE_TEST_SUITE_P(
    Models, ColorComponents,
    testing::Values(
        ComponentCase{"Grey", &CGColorSpaceCreateDeviceGray, {0.25, 0.5}},
        ComponentCase{"Rgb", &CGColorSpaceCreateDeviceRGB, {1.0, 0.5, 0.0, 0.75}},
        ComponentCase{"RgbOutOfRange", &CGColorSpaceCreateDeviceRGB, {1.5, -0.25, 2.0, 1.0}},
        ComponentCase{
            "PatternIsAlphaOnly", [] { return CGColorSpaceCreatePattern(nullptr); }, {0.5}}),
    caseName<ComponentCase>);

TEST(Color, NilInputsAndNilColours) {
    // Two values suit a grey space, so each of the next two calls has just one nil argument to
    // fail on.
    const CGFloat c[] = {1.0, 1.0};
    EXPECT_FALSE(CGColorCreate(nullptr, c));
    EXPECT_FALSE(CGColorCreate(CGColorSpaceCreateDeviceGray(), nullptr));
    EXPECT_EQ(CGColorGetComponents(nullptr), nullptr);
    EXPECT_EQ(CGColorGetNumberOfComponents(nullptr), 0u);
    EXPECT_EQ(CGColorGetAlpha(nullptr), 0.0);
    EXPECT_EQ(CGColorGetColorSpace(nullptr), nullptr);
}

TEST(Color, IsAnObjectThatKeepsItsSpaceAndComponentsAlive) {
    const CGFloat c[] = {0.1, 0.2, 0.3, 0.4};
    Ref<CGColor> color = CGColorCreate(CGColorSpaceCreateDeviceRGB(), c);
    EXPECT_TRUE(object_isKindOfClass(color, objc_getClass("CGColor")));
    std::vector<Ref<CGColor>> stored{color, color};
    // The temporaries of the initializer list are gone by now, which leaves color and the two
    // vector elements: 3.
    EXPECT_EQ(color->retainCount(), 3u);
    const CGFloat* components = CGColorGetComponents(color);
    // Dropping this reference and then one element takes the count from 3 to 1, so the pointer
    // read above stays valid.
    color = nullptr;
    stored.pop_back();
    // Still owned by the vector: the components are still readable.
    EXPECT_EQ(components[2], 0.3);
    // The same address again: the getter hands out the object's own storage, not a fresh copy per
    // call.
    EXPECT_EQ(CGColorGetComponents(stored[0]), components);
}

Ref<CGColor> rgb(CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
    // A local array is enough, since the colour copies the values before this function returns.
    const CGFloat c[] = {r, g, b, a};
    return CGColorCreate(CGColorSpaceCreateDeviceRGB(), c);
}

Ref<CGColor> grey(CGFloat w, CGFloat a) {
    const CGFloat c[] = {w, a};
    return CGColorCreate(CGColorSpaceCreateDeviceGray(), c);
}

TEST(Color, EqualityIsModelAndComponents) {
    Ref<CGColor> red = rgb(1.0, 0.0, 0.0, 1.0);
    EXPECT_TRUE(CGColorEqualToColor(red, rgb(1.0, 0.0, 0.0, 1.0)));
    // Negative zero equals zero as a number but has different bits, so a bytewise comparison would
    // fail here.
    EXPECT_TRUE(CGColorEqualToColor(rgb(0.0, 0.0, 0.0, 1.0), rgb(-0.0, 0.0, 0.0, 1.0)));
    EXPECT_FALSE(CGColorEqualToColor(red, rgb(1.0, 0.0, 0.0, 0.5))) << "alpha counts";
    EXPECT_FALSE(CGColorEqualToColor(grey(1.0, 1.0), rgb(1.0, 1.0, 1.0, 1.0))) << "model counts";
    EXPECT_FALSE(CGColorEqualToColor(red, nullptr));
    EXPECT_TRUE(CGColorEqualToColor(nullptr, nullptr));

    const CGFloat alpha[] = {1.0};
    // Two separate pattern colours with equal alpha are unequal, while one compared with itself is
    // equal, so identity decides for patterns.
    Ref<CGColor> p1 = CGColorCreate(CGColorSpaceCreatePattern(nullptr), alpha);
    Ref<CGColor> p2 = CGColorCreate(CGColorSpaceCreatePattern(nullptr), alpha);
    EXPECT_TRUE(CGColorEqualToColor(p1, p1));
    EXPECT_FALSE(CGColorEqualToColor(p1, p2)) << "pattern content is not comparable here";
}

TEST(Color, IsEqualMessageAndHashAgreeWithEquality) {
    Ref<CGColor> a = rgb(0.2, 0.4, 0.6, 1.0);
    Ref<CGColor> b = rgb(0.2, 0.4, 0.6, 1.0);
    EXPECT_TRUE(a->isEqual(b));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(rgb(0.2, 0.4, 0.6, 0.9)));
    EXPECT_FALSE(a->isEqual(CGColorSpaceCreateDeviceRGB()));
    // Equal colours must hash alike, so the sign of zero must not reach the hash.
    EXPECT_EQ(rgb(0.0, 0.0, 0.0, 1.0)->hash(), rgb(-0.0, 0.0, 0.0, 1.0)->hash());
}

} // namespace
