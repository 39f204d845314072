// UIImage(Color)'s pixel analysis against values worked out by hand: small
// images of known bytes, read back through rgbaPixels, their luminance,
// their Core Image average, their PNG identity and their alpha layout.
#include "../support/CaseNames.h"
#include "../uikit/ImageFixtures.h"
#include "coreimage/CIImage.h"
#include "tweakutils/UIImage+Color.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace uitest;
using testsupport::caseName;
using testsupport::PrintTo;

// Red at half coverage, premultiplied: the bytes a bitmap holds for it.
const Bytes kHalfRed{0x80, 0, 0, 0x80};

struct FreeBuffer {
    void operator()(uint8_t* p) const { std::free(p); }
};
using Pixels = std::unique_ptr<uint8_t, FreeBuffer>;

Grid solid(const Bytes& px, size_t width, size_t height) {
    return Grid(height, std::vector<Bytes>(width, px));
}

// Each source pixel repeated `n` times both ways.
Grid blownUp(const Grid& grid, size_t n) {
    Grid out;
    for (const auto& row : grid) {
        std::vector<Bytes> wide;
        for (const Bytes& px : row) {
            wide.insert(wide.end(), n, px);
        }
        out.insert(out.end(), n, wide);
    }
    return out;
}

Bytes pixelAt(const uint8_t* buffer, size_t width, size_t x, size_t y) {
    const uint8_t* p = buffer + (y * width + x) * 4;
    return Bytes(p, p + 4);
}

// --- rgbaPixels ---

TEST(RgbaPixels, AWholePixelImageComesBackByteForByteTopRowFirst) {
    Ref<UIImage> image = imageOf(kFourColours, 1);
    Pixels pixels(rgbaPixels(image.get()));
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixelAt(pixels.get(), 2, 0, 0), kRed);
    EXPECT_EQ(pixelAt(pixels.get(), 2, 1, 0), kGreen);
    EXPECT_EQ(pixelAt(pixels.get(), 2, 0, 1), kBlue);
    EXPECT_EQ(pixelAt(pixels.get(), 2, 1, 1), kWhite);
}

TEST(RgbaPixels, HalfTransparentPixelsStayPremultiplied) {
    Ref<UIImage> image = imageOf(Grid{{kHalfRed, kNone}}, 1);
    Pixels pixels(rgbaPixels(image.get()));
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixelAt(pixels.get(), 2, 0, 0), kHalfRed);
    EXPECT_EQ(pixelAt(pixels.get(), 2, 1, 0), kNone);
}

// Four colours in 2 × 2 blocks at scale 2: 2 × 2 points, so one pixel per
// point, each the colour of its block (give or take the sampler's weights).
TEST(RgbaPixels, AScaleTwoImageIsSampledAtItsSizeInPoints) {
    Ref<UIImage> image = imageOf(blownUp(kFourColours, 2), 2);
    ASSERT_EQ(image->size(), CGSizeMake(2, 2));
    Pixels pixels(rgbaPixels(image.get()));
    ASSERT_TRUE(pixels);
    EXPECT_TRUE(near(pixelAt(pixels.get(), 2, 0, 0), kRed, 2));
    EXPECT_TRUE(near(pixelAt(pixels.get(), 2, 1, 0), kGreen, 2));
    EXPECT_TRUE(near(pixelAt(pixels.get(), 2, 0, 1), kBlue, 2));
    EXPECT_TRUE(near(pixelAt(pixels.get(), 2, 1, 1), kWhite, 2));
}

// 107 × 102 pixels at scale 10 are 10.7 × 10.2 points: a bitmap of 10 × 10
// pixels in packed rows of 40 bytes. The image is drawn at its own size from
// the bottom left, so the top 0.2 point falls outside. Its first point
// column is red, the next 1.2 points from the top are blue, the rest grey:
// every buffer row starts red (the rows are 40 bytes apart), and buffer row
// 0 shows the blue that lies below the cut-off 0.2 point.
TEST(RgbaPixels, AFractionalSizeIsTruncatedToWholePixelsInPackedRows) {
    Grid grid = solid(kGrey, 107, 102);
    for (size_t y = 0; y < 102; ++y) {
        for (size_t x = 0; x < 107; ++x) {
            if (x < 10) {
                grid[y][x] = kRed;
            } else if (y < 12) {
                grid[y][x] = kBlue;
            }
        }
    }
    Ref<UIImage> image = imageOf(grid, 10);
    ASSERT_NEAR(image->size().width, 10.7, 1e-9);
    ASSERT_NEAR(image->size().height, 10.2, 1e-9);
    Pixels pixels(rgbaPixels(image.get()));
    ASSERT_TRUE(pixels);
    for (size_t y = 0; y < 10; ++y) {
        EXPECT_TRUE(near(pixelAt(pixels.get(), 10, 0, y), kRed, 2)) << "row " << y;
        for (size_t x = 1; x < 10; ++x) {
            EXPECT_TRUE(near(pixelAt(pixels.get(), 10, x, y), y == 0 ? kBlue : kGrey, 2))
                << x << "," << y;
        }
    }
}

TEST(RgbaPixels, AnImageWithoutPixelsGivesAClearedBuffer) {
    Ref<UIImage> image = UIImage::make(CGSizeMake(3, 2));
    Pixels pixels(rgbaPixels(image.get()));
    ASSERT_TRUE(pixels);
    for (size_t i = 0; i < 3 * 2 * 4; ++i) {
        EXPECT_EQ(pixels.get()[i], 0) << "byte " << i;
    }
}

struct NoBufferCase {
    const char* name;
    CGSize size;
};

// No pixel to hold, or more than a bitmap may hold: NULL at once, without
// allocating the buffer first.
const NoBufferCase kNoBuffer[] = {
    {"ZeroSize", {0, 0}},
    {"LessThanAPixel", {0.5, 0.5}},
    {"ZeroWidth", {0, 10}},
    {"WiderThanABitmap", {20000, 1}},
    {"MoreBytesThanABitmap", {16384, 16384}},
    {"Enormous", {1e12, 1e12}},
    {"Infinite", {INFINITY, INFINITY}},
};

class NoBuffer : public testing::TestWithParam<NoBufferCase> {};

TEST_P(NoBuffer, GivesNullAndNaNLuminosity) {
    Ref<UIImage> image = UIImage::make(GetParam().size);
    EXPECT_EQ(rgbaPixels(image.get()), nullptr);
    EXPECT_TRUE(std::isnan(luminosity(image.get())));
}

INSTANTIATE_TEST_SUITE_P(Table, NoBuffer, testing::ValuesIn(kNoBuffer), caseName<NoBufferCase>);

TEST(RgbaPixels, NilGivesNull) {
    EXPECT_EQ(rgbaPixels(nullptr), nullptr);
}

// --- luminosity ---

struct LuminosityCase {
    const char* name;
    Bytes pixel;
    double expected;
};

// BT.601 weights of the premultiplied bytes, / 255.
const LuminosityCase kLuminosities[] = {
    {"Red", kRed, 0.299},
    {"Green", kGreen, 0.587},
    {"Blue", kBlue, 0.114},
    {"Grey128", kGrey, 128.0 / 255},
    {"White", kWhite, 1},
    {"Black", kBlack, 0},
    {"HalfTransparentRed", kHalfRed, 0.299 * 128 / 255},
    {"Transparent", kNone, 0},
};

class Luminosity : public testing::TestWithParam<LuminosityCase> {};

TEST_P(Luminosity, OfAUniformImageIsItsPixelsWeightedSum) {
    Ref<UIImage> image = imageOf(solid(GetParam().pixel, 3, 2), 1);
    EXPECT_NEAR(luminosity(image.get()), GetParam().expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Table, Luminosity, testing::ValuesIn(kLuminosities),
                         caseName<LuminosityCase>);

// (0.299 + 0.587 + 0.114 + 1) × 255 over four pixels.
TEST(LuminosityOf, FourColoursIsTheMeanOverThePixels) {
    Ref<UIImage> image = imageOf(kFourColours, 1);
    EXPECT_NEAR(luminosity(image.get()), 0.5, 1e-12);
}

// Grey 128 at 10.7 × 10.2 points covers all 10 × 10 pixels of the bitmap,
// and the mean is over those pixels: 128 / 255, not the sum over 109.14
// points.
TEST(LuminosityOf, AFractionalSizeAveragesOverTheWholePixels) {
    Ref<UIImage> image = imageOf(solid(kGrey, 107, 102), 10);
    EXPECT_NEAR(luminosity(image.get()), 128.0 / 255, 1e-12);
}

TEST(LuminosityOf, AScaleTwoImageIsMeasuredAtItsSizeInPoints) {
    Ref<UIImage> image = imageOf(blownUp(kFourColours, 2), 2);
    EXPECT_NEAR(luminosity(image.get()), 0.5, 2.0 / 255);
}

TEST(LuminosityOf, AnImageWithoutPixelsIsBlackAndNilIsNaN) {
    EXPECT_EQ(luminosity(UIImage::make(CGSizeMake(4, 4)).get()), 0);
    EXPECT_TRUE(std::isnan(luminosity(nullptr)));
}

// --- averageColor ---

Bytes bytesOf(UIColor* color) {
    CGFloat c[4] = {};
    EXPECT_TRUE(color->getRed(&c[0], &c[1], &c[2], &c[3]));
    Bytes out;
    for (CGFloat v : c) {
        const double byte = v * 255;
        EXPECT_NEAR(byte, std::round(byte), 1e-9) << "not a byte / 255";
        out.push_back(static_cast<uint8_t>(std::lround(byte)));
    }
    return out;
}

struct AverageCase {
    const char* name;
    Grid grid;
    Bytes expected;
};

// Core Image's mean of the premultiplied bytes, rounded halves up, / 255.
const AverageCase kAverages[] = {
    {"Grey128", solid(kGrey, 3, 2), kGrey},
    {"HalfTransparentRed", solid(kHalfRed, 2, 2), kHalfRed},
    // R (255 + 255 + 0 + 255) / 4 = 191.25, G and B 510 / 4 = 127.5.
    {"FourColours", Grid{{kRed, kYellow}, {kBlue, kWhite}}, Bytes{191, 128, 128, 255}},
    // Half red beside nothing: 64 of red and of alpha.
    {"HalfCovered", Grid{{kHalfRed, kNone}}, Bytes{64, 0, 0, 64}},
};

class AverageColor : public testing::TestWithParam<AverageCase> {};

TEST_P(AverageColor, OfAnImageMadeFromACGImage) {
    Ref<UIImage> image = imageOf(GetParam().grid, 1);
    Ref<UIColor> average = averageColor(image.get());
    ASSERT_TRUE(average);
    EXPECT_EQ(bytesOf(average.get()), GetParam().expected);
}

// An image made from a CIImage has no CGImage: only its CIImage can answer.
TEST_P(AverageColor, OfAnImageMadeFromACIImage) {
    Ref<CIImage> ci = CIImage::imageWithCGImage(cgImageOf(GetParam().grid).get());
    Ref<UIImage> image = UIImage::imageWithCIImage(ci.get());
    ASSERT_FALSE(image->CGImage());
    Ref<UIColor> average = averageColor(image.get());
    ASSERT_TRUE(average);
    EXPECT_EQ(bytesOf(average.get()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, AverageColor, testing::ValuesIn(kAverages), caseName<AverageCase>);

TEST(AverageColorOf, AnImageWithoutPixelsOrNilIsNil) {
    EXPECT_FALSE(averageColor(UIImage::make(CGSizeMake(4, 4)).get()));
    EXPECT_FALSE(averageColor(nullptr));
}

// --- isSameImage ---

TEST(IsSameImage, AnImageIsItselfAndEqualPixelsAreTheSameImage) {
    Ref<UIImage> image = imageOf(kFourColours, 1);
    EXPECT_TRUE(isSameImage(image.get(), image.get()));
    EXPECT_TRUE(isSameImage(image.get(), imageOf(kFourColours, 1).get()));
}

TEST(IsSameImage, DifferentPixelsAreDifferentImages) {
    Ref<UIImage> image = imageOf(kFourColours, 1);
    const Grid oneChanged{{kRed, kGreen}, {kBlue, kGrey}};
    EXPECT_FALSE(isSameImage(image.get(), imageOf(oneChanged, 1).get()));
    EXPECT_FALSE(isSameImage(image.get(), imageOf(solid(kRed, 2, 2), 1).get()));
}

TEST(IsSameImage, AnImageWithoutAPNGEncodingEqualsNothing) {
    Ref<UIImage> image = imageOf(kFourColours, 1);
    Ref<UIImage> empty = UIImage::make(CGSizeMake(2, 2));
    EXPECT_FALSE(isSameImage(empty.get(), empty.get()));
    EXPECT_FALSE(isSameImage(empty.get(), image.get()));
    EXPECT_FALSE(isSameImage(image.get(), empty.get()));
    EXPECT_FALSE(isSameImage(image.get(), nullptr));
    EXPECT_FALSE(isSameImage(nullptr, nullptr));
}

// --- hasAlpha ---

struct AlphaCase {
    const char* name;
    bool rgb; // device RGB, else nil (alpha only) or grey by the info
    CGBitmapInfo info;
    bool expected;
};

const AlphaCase kAlphas[] = {
    {"PremultipliedLast", true, kCGImageAlphaPremultipliedLast, true},
    {"PremultipliedLastBigEndian", true, kCGImageAlphaPremultipliedLast | kCGBitmapByteOrder32Big,
     true},
    {"PremultipliedFirst", true, kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Big, true},
    {"NoneSkipLast", true, kCGImageAlphaNoneSkipLast, false},
    {"NoneSkipLastBigEndian", true, kCGImageAlphaNoneSkipLast | kCGBitmapByteOrder32Big, false},
    {"AlphaOnlyMask", false, kCGImageAlphaOnly, false},
    {"Grey", false, kCGImageAlphaNone, false},
};

class HasAlpha : public testing::TestWithParam<AlphaCase> {};

TEST_P(HasAlpha, FollowsTheImagesAlphaLayout) {
    const AlphaCase& c = GetParam();
    Ref<CGColorSpace> space = c.rgb                         ? CGColorSpaceCreateDeviceRGB()
                              : c.info == kCGImageAlphaNone ? CGColorSpaceCreateDeviceGray()
                                                            : nullptr;
    Ref<CGContext> ctx = CGBitmapContextCreate(nullptr, 2, 2, 8, 0, space.get(), c.info);
    ASSERT_TRUE(ctx);
    Ref<CGImage> cg = CGBitmapContextCreateImage(ctx.get());
    ASSERT_EQ(CGImageGetBitmapInfo(cg.get()) & kCGBitmapAlphaInfoMask,
              c.info & kCGBitmapAlphaInfoMask);
    EXPECT_EQ(hasAlpha(UIImage::imageWithCGImage(cg.get()).get()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, HasAlpha, testing::ValuesIn(kAlphas), caseName<AlphaCase>);

// The table above holds every layout Core Graphics makes an image in: a
// bitmap context refuses the rest, and images come only from contexts,
// PNG decoding and Core Image (both premultiplied last) or masking colours
// (likewise), so no image is ever not premultiplied or skips its first byte.
TEST(HasAlphaOf, LayoutsBeyondTheTableCannotBeMade) {
    Ref<CGColorSpace> rgb = CGColorSpaceCreateDeviceRGB();
    for (CGBitmapInfo info :
         {CGBitmapInfo(kCGImageAlphaLast), CGBitmapInfo(kCGImageAlphaFirst),
          kCGImageAlphaFirst | kCGBitmapByteOrder32Big, CGBitmapInfo(kCGImageAlphaNoneSkipFirst),
          kCGImageAlphaNoneSkipFirst | kCGBitmapByteOrder32Big, CGBitmapInfo(kCGImageAlphaNone)}) {
        EXPECT_FALSE(CGBitmapContextCreate(nullptr, 2, 2, 8, 0, rgb.get(), info)) << info;
    }
}

TEST(HasAlphaOf, AnImageWithoutACGImageOrNilIsNo) {
    EXPECT_FALSE(hasAlpha(UIImage::make(CGSizeMake(2, 2)).get()));
    EXPECT_FALSE(hasAlpha(nullptr));
}

} // namespace
