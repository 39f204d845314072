// CIImage from CGImages, CIVector, and UIImage's CIImage.
#include "Images.h"
#include "uikit/UIImage.h"

#include <gtest/gtest.h>

using namespace citest;

namespace {

// Two rows of three distinct pixels, so that a swapped width and height would show. The tests
// check what CIImage, CIVector and UIImage report about what they were made from: extents, numbers
// and, by comparing pointers, that the very object put in is handed out again. Nothing is rendered
// here.
const Rows kTwoByThree{{{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}},
                       {{10, 11, 12, 255}, {13, 14, 15, 255}, {16, 17, 18, 255}}};

TEST(CIImage, MadeFromACGImageCoversItsPixelSizeAtTheOrigin) {
    Ref<CGImage> cg = makeCGImage(kTwoByThree);
    Ref<CIImage> image = CIImage::imageWithCGImage(cg.get());
    ASSERT_TRUE(image);
    const CGRect extent = image->extent();
    EXPECT_EQ(extent.origin.x, 0);
    EXPECT_EQ(extent.origin.y, 0);
    EXPECT_EQ(extent.size.width, 3);
    EXPECT_EQ(extent.size.height, 2);
    EXPECT_EQ(image->CGImage(), cg.get());
}

TEST(CIImage, NilForANilCGImage) {
    EXPECT_FALSE(CIImage::imageWithCGImage(nullptr));
    // Sending alloc by hand reaches the initialiser itself, which must also answer null and not an
    // empty image.
    Ref<NSObject> allocated = send<Ref<NSObject>>(CIImage::class_(), NYX_SEL("alloc"));
    EXPECT_FALSE(staticRefCast<CIImage>(std::move(allocated))->initWithCGImage(nullptr));
}

TEST(CIVector, KeepsFourNumbersAndARectangleAsXYWidthHeight) {
    Ref<CIVector> v = CIVector::vectorWithXYZW(1.5, -2, 3, 4);
    EXPECT_EQ(v->count(), 4u);
    EXPECT_EQ(v->X(), 1.5);
    EXPECT_EQ(v->Y(), -2);
    EXPECT_EQ(v->Z(), 3);
    EXPECT_EQ(v->W(), 4);
    Ref<CIVector> r = CIVector::vectorWithCGRect(CGRectMake(5, 6, 70, 80));
    EXPECT_EQ(r->count(), 4u);
    EXPECT_EQ(r->X(), 5);
    EXPECT_EQ(r->Y(), 6);
    EXPECT_EQ(r->Z(), 70);
    EXPECT_EQ(r->W(), 80);
    // Index 4 is one past the last number and reads as 0 instead of throwing.
    EXPECT_EQ(r->valueAtIndex(4), 0);
}

TEST(UIImageCIImage, NoneForAnImageMadeFromACGImage) {
    Ref<UIImage> image = UIImage::imageWithCGImage(makeCGImage(kTwoByThree).get());
    ASSERT_TRUE(image);
    // No CIImage is made on request from the CGImage.
    EXPECT_FALSE(image->CIImage());
}

TEST(UIImageCIImage, TheSameObjectForAnImageMadeFromOne) {
    Ref<CIImage> ci = makeImage(kTwoByThree);
    Ref<UIImage> image = UIImage::imageWithCIImage(ci.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->CIImage().get(), ci.get());
    EXPECT_EQ(image->CIImage().get(), image->CIImage().get());
    // The reverse holds too: no CGImage is rendered on request. The size comes from the CIImage's
    // 3 × 2 extent, one point per pixel at scale 1.
    EXPECT_FALSE(image->CGImage());
    EXPECT_EQ(image->size().width, 3);
    EXPECT_EQ(image->size().height, 2);
    EXPECT_EQ(image->scale(), 1);
    // Copies keep it.
    EXPECT_EQ(image->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate)->CIImage().get(),
              ci.get());
    EXPECT_FALSE(UIImage::imageWithCIImage(nullptr));
}

} // namespace
