// CIAreaAverage and CIColorMatrix against pixels worked out by hand.
#include "Images.h"

#include <gtest/gtest.h>

using namespace citest;

namespace {

// Small images go through the two filters and the rendered bytes are compared with exact values.
// averageOf and matrixOf each make a new filter, set its inputs by key and return its output
// image, which is null when the filter has nothing it can produce; averagePixel goes on to render
// the one pixel of an average. Images go in and come out premultiplied, but the average works on
// those bytes directly while the matrix works on unpremultiplied colour. The last tests cover
// lookup by name, defaults and keys.
Ref<CIImage> averageOf(CIImage* image, CGRect extent) {
    Ref<CIFilter> filter = CIFilter::filterWithName("CIAreaAverage");
    filter->setValue(image, kCIInputImageKey);
    filter->setValue(CIVector::vectorWithCGRect(extent).get(), kCIInputExtentKey);
    return filter->outputImage();
}

// A null output fails the test and gives an empty pixel, which equals no four-byte expectation, so
// nothing null is dereferenced. The checks are EXPECT because Google Test's ASSERT macros work
// only in functions returning void.
Pixel averagePixel(CIImage* image, CGRect extent) {
    Ref<CIImage> average = averageOf(image, extent);
    EXPECT_TRUE(average);
    if (!average) {
        return {};
    }
    const CGRect out = average->extent();
    EXPECT_EQ(out.size.width, 1);
    EXPECT_EQ(out.size.height, 1);
    return renderWhole(average.get())[0][0];
}

// Four opaque colours; the red sum, 210, is a half over a multiple of 4.
const Rows kFour{{{200, 0, 0, 255}, {0, 100, 0, 255}}, {{0, 0, 50, 255}, {10, 20, 30, 255}}};

TEST(AreaAverage, OfFourColoursIsTheirMeanRoundedHalfUp) {
    Ref<CIImage> image = makeImage(kFour);
    // 210/4 = 52.5 → 53, 120/4 = 30, 80/4 = 20.
    EXPECT_EQ(averagePixel(image.get(), image->extent()), (Pixel{53, 30, 20, 255}));
}

TEST(AreaAverage, OfAHalfTransparentImageAveragesPremultipliedBytes) {
    // Two clear pixels and two of alpha 128; the output stays premultiplied.
    Ref<CIImage> image =
        makeImage({{{128, 0, 0, 128}, {0, 0, 0, 0}}, {{0, 0, 0, 0}, {0, 64, 100, 128}}});
    // The clear pixels count in the divisor: red 128/4 = 32, green 64/4 = 16, blue 100/4 = 25,
    // alpha 256/4 = 64.
    EXPECT_EQ(averagePixel(image.get(), image->extent()), (Pixel{32, 16, 25, 64}));
}

// The first average is of {0, 0, 50} and {10, 20, 30}, giving 5, 10, 40. The last pairs {10, 20,
// 30, 255} with a clear pixel beyond the right edge, so alpha is 127.5, rounded up to 128.
TEST(AreaAverage, OfASubExtentSitsAtItsOrigin) {
    Ref<CIImage> image = makeImage(kFour);
    // The bottom row in Core Image's space is the CGImage's last row.
    EXPECT_EQ(averagePixel(image.get(), CGRectMake(0, 0, 2, 1)), (Pixel{5, 10, 40, 255}));
    // One pixel averaged is itself, here the top right one. The result must be rendered at (1, 1),
    // since it lies there and not at the origin.
    Ref<CIImage> corner = averageOf(image.get(), CGRectMake(1, 1, 1, 1));
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->extent().origin.x, 1);
    EXPECT_EQ(corner->extent().origin.y, 1);
    EXPECT_EQ(render(corner.get(), CGRectMake(1, 1, 1, 1))[0][0], (Pixel{0, 100, 0, 255}));
    // Outside the input counts as transparent: half of this extent is.
    EXPECT_EQ(averagePixel(image.get(), CGRectMake(1, 0, 2, 1)), (Pixel{5, 10, 15, 128}));
}

TEST(AreaAverage, DefaultsToThePlatformsExtent) {
    Ref<CIFilter> filter = CIFilter::filterWithName("CIAreaAverage");
    auto* extent = objc_cast<CIVector>(filter->valueForKey(kCIInputExtentKey).get());
    ASSERT_TRUE(extent);
    // Z and W are the rectangle's width and height.
    EXPECT_EQ(extent->Z(), 640);
    EXPECT_EQ(extent->W(), 80);
    // 255 × 4 over 640 × 80 pixels rounds to 0.
    filter->setValue(makeImage(kFour).get(), kCIInputImageKey);
    Ref<CIImage> out = filter->outputImage();
    ASSERT_TRUE(out);
    EXPECT_EQ(renderWhole(out.get())[0][0], (Pixel{0, 0, 0, 0}));
}

TEST(AreaAverage, RefusesExtentsItCannotAverage) {
    Ref<CIImage> image = makeImage(kFour);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The last two are finite, so a check for NaN and infinity alone would let them through: one
    // covers 1e18 pixels, and the other's origin fits no 64-bit integer.
    for (const CGRect extent :
         {CGRectMake(0, 0, 0, 1), CGRectMake(0, 0, 2, -1), CGRectMake(nan, 0, 2, 2),
          CGRectMake(0, 0, inf, 2), CGRectMake(0, 0, 1e9, 1e9), CGRectMake(-1e300, 0, 2, 2)}) {
        EXPECT_FALSE(averageOf(image.get(), extent)) << extent.origin.x << " " << extent.size.width;
    }
}

// Replaces at most one of the filter's vectors. With a null vector the key goes unused and every
// default stays in force, which the identity and extent tests rely on.
Ref<CIImage> matrixOf(CIImage* image, std::string_view key, Ref<CIVector> vector) {
    Ref<CIFilter> filter = CIFilter::filterWithName("CIColorMatrix");
    filter->setValue(image, kCIInputImageKey);
    if (vector) {
        filter->setValue(vector.get(), key);
    }
    return filter->outputImage();
}

// Each vector holds the weights of r, g, b and a for one output channel. The alpha vector is left
// at its default, so 255 and 128 pass through unchanged.
TEST(ColorMatrix, HalvesColourAndKeepsAlpha) {
    Ref<CIFilter> filter = CIFilter::filterWithName("CIColorMatrix");
    Ref<CIImage> image = makeImage({{{200, 100, 50, 255}, {100, 50, 20, 128}}});
    filter->setValue(image.get(), kCIInputImageKey);
    filter->setValue(CIVector::vectorWithXYZW(0.5, 0, 0, 0).get(), kCIInputRVectorKey);
    filter->setValue(CIVector::vectorWithXYZW(0, 0.5, 0, 0).get(), kCIInputGVectorKey);
    filter->setValue(CIVector::vectorWithXYZW(0, 0, 0.5, 0).get(), kCIInputBVectorKey);
    Ref<CIImage> out = filter->outputImage();
    ASSERT_TRUE(out);
    EXPECT_EQ(renderWhole(out.get()), (Rows{{{100, 50, 25, 255}, {50, 25, 10, 128}}}));
}

TEST(ColorMatrix, IdentityDefaultsKeepEveryPremultipliedByte) {
    // Every colour value c ≤ alpha a, one row per alpha.
    Rows rows(256, std::vector<Pixel>(256, Pixel{0, 0, 0, 0}));
    for (int a = 0; a < 256; ++a) {
        // Stopping at c = a keeps each pixel valid as premultiplied colour, since c, a - c and c /
        // 2 are then at most a: a = 128 and c = 100 give {100, 28, 50, 128}. Each must survive the
        // division by alpha and the multiplication back.
        for (int c = 0; c <= a; ++c) {
            rows[static_cast<size_t>(a)][static_cast<size_t>(c)] = {
                static_cast<uint8_t>(c), static_cast<uint8_t>(a - c), static_cast<uint8_t>(c / 2),
                static_cast<uint8_t>(a)};
        }
    }
    Ref<CIImage> out = matrixOf(makeImage(rows).get(), kCIInputRVectorKey, nullptr);
    ASSERT_TRUE(out);
    EXPECT_EQ(renderWhole(out.get()), rows);
}

TEST(ColorMatrix, WorksOnUnpremultipliedColour) {
    // Red takes alpha: unpremultiplied r = 128/255, premultiplied again by
    // 128/255 gives 64.25 → 64 (not 128, as on premultiplied bytes).
    Ref<CIImage> image = makeImage({{{0, 0, 0, 128}, {64, 0, 0, 128}}});
    Ref<CIImage> out =
        matrixOf(image.get(), kCIInputRVectorKey, CIVector::vectorWithXYZW(0, 0, 0, 1));
    ASSERT_TRUE(out);
    EXPECT_EQ(renderWhole(out.get())[0][0], (Pixel{64, 0, 0, 128}));
    // A bias on half-transparent red 0.5: 0.75 × 128 = 96.
    Ref<CIImage> biased =
        matrixOf(image.get(), kCIInputBiasVectorKey, CIVector::vectorWithXYZW(0.25, 0, 0, 0));
    ASSERT_TRUE(biased);
    EXPECT_EQ(renderWhole(biased.get())[0][1], (Pixel{96, 0, 0, 128}));
}

TEST(ColorMatrix, AddsTheBiasAndClamps) {
    Ref<CIImage> image = makeImage({{{0, 0, 0, 255}, {255, 255, 255, 255}}});
    // On black, 0.2 × 255 = 51 and 0.4 × 255 = 102. On white, red and green pass 1 and are held at
    // 255; blue falls below 0 in both pixels and is held at 0.
    Ref<CIImage> out =
        matrixOf(image.get(), kCIInputBiasVectorKey, CIVector::vectorWithXYZW(0.2, 0.4, -2, 0));
    ASSERT_TRUE(out);
    EXPECT_EQ(renderWhole(out.get()), (Rows{{{51, 102, 0, 255}, {255, 255, 0, 255}}}));
    // An alpha bias lifts a clear pixel's alpha; its colour stays black.
    Ref<CIImage> lifted = matrixOf(makeImage({{{0, 0, 0, 0}}}).get(), kCIInputBiasVectorKey,
                                   CIVector::vectorWithXYZW(0, 0, 0, 0.5));
    ASSERT_TRUE(lifted);
    EXPECT_EQ(renderWhole(lifted.get())[0][0], (Pixel{0, 0, 0, 128}));
}

TEST(ColorMatrix, OutputKeepsTheInputsExtent) {
    Ref<CIImage> image = makeImage(kFour);
    Ref<CIImage> out = matrixOf(image.get(), kCIInputRVectorKey, nullptr);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->extent().size.width, 2);
    EXPECT_EQ(out->extent().size.height, 2);
    // A filtered image has no CGImage behind it, unlike one made from a CGImage.
    EXPECT_FALSE(out->CGImage());
}

TEST(CIFilterByName, UnknownOrNilNamesGiveNil) {
    EXPECT_FALSE(CIFilter::filterWithName("CIGaussianBlur"));
    // Lookup is case-sensitive.
    EXPECT_FALSE(CIFilter::filterWithName("ciareaaverage"));
    EXPECT_FALSE(CIFilter::filterWithName(static_cast<NSString*>(nullptr)));
    EXPECT_EQ(CIFilter::filterWithName("CIColorMatrix")->name()->text(), "CIColorMatrix");
}

TEST(CIFilterByName, NoOutputWithoutAnInputImage) {
    EXPECT_FALSE(CIFilter::filterWithName("CIAreaAverage")->outputImage());
    Ref<CIFilter> matrix = CIFilter::filterWithName("CIColorMatrix");
    EXPECT_FALSE(matrix->outputImage());
    // Something that is no image is no input image either.
    matrix->setValue(CIVector::vectorWithXYZW(1, 1, 1, 1).get(), kCIInputImageKey);
    // Storing a vector under the image key is accepted; the wrong type shows only here, as a null
    // output.
    EXPECT_FALSE(matrix->outputImage());
}

TEST(CIFilterByName, SetDefaultsRestoresVectorsAndKeepsTheImage) {
    Ref<CIFilter> filter = CIFilter::filterWithName("CIColorMatrix");
    Ref<CIImage> image = makeImage(kFour);
    filter->setValue(image.get(), kCIInputImageKey);
    // All-zero weights would turn red to 0, so the final comparison with kFour fails unless
    // setDefaults puts the identity row back.
    filter->setValue(CIVector::vectorWithXYZW(0, 0, 0, 0).get(), kCIInputRVectorKey);
    filter->setDefaults();
    EXPECT_EQ(filter->valueForKey(kCIInputImageKey).get(), image.get());
    auto* red = objc_cast<CIVector>(filter->valueForKey(kCIInputRVectorKey).get());
    ASSERT_TRUE(red);
    EXPECT_EQ(red->X(), 1);
    EXPECT_EQ(renderWhole(filter->outputImage().get()), kFour);
}

TEST(CIFilterByName, KeysTheFilterLacksAreUndefined) {
    Ref<CIFilter> filter = CIFilter::filterWithName("CIAreaAverage");
    // Keys belong to a filter: CIColorMatrix takes this one, CIAreaAverage throws.
    EXPECT_ANY_THROW(filter->setValue(makeImage(kFour).get(), kCIInputBiasVectorKey));
    EXPECT_ANY_THROW(filter->valueForKey("inputRadius"));
}

} // namespace
