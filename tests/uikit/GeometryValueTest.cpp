// NSValues of CGSize: the size comes back bit for bit, and a value of
// another type (or nil) reads as the zero size rather than as its bytes.
#include "uikit/UIGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(GeometryValue, ASizeRoundTripsExactly) {
    const CGSize size = CGSizeMake(10.7, -0.25);
    Ref<NSValue> value = valueWithCGSize(size);
    EXPECT_EQ(value->objCType(), kCGSizeObjCType);
    EXPECT_EQ(CGSizeValue(value.get()).width, 10.7);
    EXPECT_EQ(CGSizeValue(value.get()).height, -0.25);
    EXPECT_TRUE(objc_cast<NSValue>(static_cast<objc_object*>(value.get())));
}

TEST(GeometryValue, AnotherTypeOrNilReadsAsZero) {
    const CGPoint point = CGPointMake(3, 4);
    Ref<NSValue> other = NSValue::valueWithBytes(&point, sizeof point, "{CGPoint=dd}");
    EXPECT_EQ(CGSizeValue(other.get()).width, 0);
    EXPECT_EQ(CGSizeValue(other.get()).height, 0);
    EXPECT_EQ(CGSizeValue(nullptr).width, 0);
    CGSize out = CGSizeMake(1, 1);
    EXPECT_FALSE(other->getValue(&out, sizeof out, kCGSizeObjCType));
    EXPECT_EQ(out.width, 1); // nothing written on a type mismatch
}

} // namespace
