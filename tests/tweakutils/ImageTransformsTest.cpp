// UIColor(Larkspan)'s swatch and UIImage(Color)'s transforms against pixels
// worked out by hand on images small enough to write down.
#include "../support/CaseNames.h"
#include "../support/ScreenScale.h"
#include "../uikit/ImageFixtures.h"
#include "foundation/NSDictionary.h"
#include "objc/NSException.h"
#include "tweakutils/UIColor+Larkspan.h"
#include "tweakutils/UIImage+Color.h"
#include "uikit/UIGeometry.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace uitest;
using testsupport::caseName;
using testsupport::PrintTo;

// A solid image of `width` × `height` pixels at scale 1.
Ref<UIImage> solid(const Bytes& px, size_t width, size_t height, CGFloat scale = 1) {
    return imageOf(Grid(height, std::vector<Bytes>(width, px)), scale);
}

// An opaque RGB image without an alpha channel (the fourth byte is padding).
Ref<UIImage> opaqueWithoutAlpha(const Grid& grid, CGFloat scale) {
    return UIImage::imageWithCGImage(cgImageOf(grid, kCGImageAlphaNoneSkipLast).get(), scale,
                                     UIImageOrientationUp);
}

TEST(Thumbnail, IsASwatchOfTheColourAtScaleOneKeepingItsAlpha) {
    TempDevice device;
    setScreenScale(device, 3);
    Ref<UIImage> swatch =
        thumbnailWithSize(UIColor::colorWithRed(1, 0, 0, 0.4).get(), CGSizeMake(3, 2));
    ASSERT_TRUE(swatch);
    EXPECT_EQ(swatch->scale(), 1);
    EXPECT_EQ(swatch->size().width, 3);
    EXPECT_EQ(swatch->size().height, 2);
    // 0.4 × 255 = 102, premultiplied red 102 as well.
    const Bytes translucentRed{102, 0, 0, 102};
    EXPECT_EQ(pixelsOf(swatch.get()), Grid(2, std::vector<Bytes>(3, translucentRed)));
}

TEST(ScaledToSize, StretchesToTheSizeAtTheMainScreensScale) {
    TempDevice device;
    setScreenScale(device, 2);
    // 100 × 50: red on the left half, blue on the right.
    Grid halves(50, std::vector<Bytes>(100, kRed));
    for (auto& row : halves) {
        std::fill(row.begin() + 50, row.end(), kBlue);
    }
    Ref<UIImage> square = scaledToSize(imageOf(halves, 1).get(), CGSizeMake(20, 20));
    ASSERT_TRUE(square);
    EXPECT_EQ(square->scale(), 2);
    EXPECT_EQ(square->size().width, 20);
    EXPECT_EQ(square->size().height, 20);
    const Grid px = pixelsOf(square.get());
    ASSERT_EQ(px.size(), 40u);
    ASSERT_EQ(px[0].size(), 40u);
    // The halves stretch to 20 pixels each, top to bottom.
    for (size_t y : {0, 20, 39}) {
        EXPECT_EQ(px[y][2], kRed) << y;
        EXPECT_EQ(px[y][17], kRed) << y;
        EXPECT_EQ(px[y][22], kBlue) << y;
        EXPECT_EQ(px[y][37], kBlue) << y;
    }
}

TEST(VImageScaled, TruncatesTheSizeToWholePixelsAtScaleOne) {
    const Bytes orange{200, 100, 50, 255};
    Ref<UIImage> scaled =
        vImageScaledImageWithSize(solid(orange, 30, 30, 2).get(), CGSizeMake(10.7, 10.2));
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->scale(), 1);
    EXPECT_EQ(scaled->size().width, 10);
    EXPECT_EQ(scaled->size().height, 10);
    EXPECT_EQ(CGImageGetAlphaInfo(scaled->CGImage().get()), kCGImageAlphaPremultipliedFirst);
    // A constant image stays constant, stored A, R, G, B.
    const Bytes argb{255, 200, 100, 50};
    EXPECT_EQ(pixelsOf(scaled.get()), Grid(10, std::vector<Bytes>(10, argb)));
}

TEST(VImageScaled, KeepsARedAndBlueSplitWhereItWas) {
    // Left red, right blue, 8 × 4 halved to 4 × 2: far from the edge the
    // kernel's weights sum to one on a single colour.
    Grid halves(4, std::vector<Bytes>(8, kRed));
    for (auto& row : halves) {
        std::fill(row.begin() + 4, row.end(), kBlue);
    }
    Ref<UIImage> scaled = vImageScaledImageWithSize(imageOf(halves, 1).get(), CGSizeMake(4, 2));
    ASSERT_TRUE(scaled);
    const Grid px = pixelsOf(scaled.get());
    ASSERT_EQ(px.size(), 2u);
    EXPECT_GT(px[0][0][1], 200); // red channel of A, R, G, B
    EXPECT_LT(px[0][0][3], 55);
    EXPECT_GT(px[0][3][3], 200); // blue
    EXPECT_LT(px[0][3][1], 55);
}

TEST(VImageScaled, RaisesWithTheCodeTheReceiverAndTheRequestedSize) {
    Ref<UIImage> image = solid(kRed, 4, 4);
    try {
        vImageScaledImageWithSize(image.get(), CGSizeMake(0.5, 0.5));
        FAIL() << "no exception";
    } catch (const NSExceptionThrown& e) {
        EXPECT_EQ(e.name(), "HighQualityImageScalingFailureException");
        EXPECT_EQ(e.reason(), "vImageScale returned error code -21773");
        NSDictionary* info = objc_cast<NSDictionary>(e.exception()->userInfoObject());
        ASSERT_TRUE(info);
        EXPECT_EQ(info->objectForKey("sourceImage").get(), image.get());
        NSValue* size = objc_cast<NSValue>(info->objectForKey("destSize").get());
        ASSERT_TRUE(size);
        EXPECT_EQ(CGSizeValue(size).width, 0.5);
        EXPECT_EQ(CGSizeValue(size).height, 0.5);
    }
}

struct BrightnessCase {
    const char* name;
    double factor;
    Grid expected;
};

// Opaque (200, 100, 50) and premultiplied (64, 32, 0, 128), whose colour is
// (0.5, 0.25, 0): halved it is (0.25, 0.125, 0), premultiplied 32, 16, 0.
const Grid kBrightnessSource{{{200, 100, 50, 255}, {64, 32, 0, 128}}};
const BrightnessCase kBrightness[] = {
    {"One", 1, kBrightnessSource},
    {"Half", 0.5, {{{100, 50, 25, 255}, {32, 16, 0, 128}}}},
    {"Zero", 0, {{{0, 0, 0, 255}, {0, 0, 0, 128}}}},
};

class Brightness : public testing::TestWithParam<BrightnessCase> {};

TEST_P(Brightness, ScalesColourAndKeepsAlphaScaleAndOrientation) {
    const BrightnessCase& c = GetParam();
    Ref<UIImage> image =
        UIImage::imageWithCGImage(cgImageOf(kBrightnessSource).get(), 2, UIImageOrientationDown);
    Ref<UIImage> result = imageWithBrightness(image.get(), c.factor);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->scale(), 2);
    EXPECT_EQ(result->imageOrientation(), UIImageOrientationDown);
    EXPECT_EQ(pixelsOf(result.get()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Factors, Brightness, testing::ValuesIn(kBrightness),
                         caseName<BrightnessCase>);

TEST(BrightnessWithoutPixels, ReturnsTheReceiverItself) {
    Ref<UIImage> empty = UIImage::make(CGSizeMake(3, 3));
    EXPECT_EQ(imageWithBrightness(empty.get(), 0.5).get(), empty.get());
}

// At the receiver's own scale, so that it is drawn pixel for pixel.
TEST(RemoveWhite, MasksTheNearWhitesOfAnOpaqueImageUpright) {
    TempDevice device;
    setScreenScale(device, 2);
    const Bytes white{255, 255, 255, 255};
    const Bytes lightGrey{222, 222, 222, 255};
    const Bytes cyanish{221, 255, 255, 255};
    const Bytes yellowish{255, 255, 221, 255};
    Ref<UIImage> image = opaqueWithoutAlpha({{white, lightGrey}, {cyanish, yellowish}}, 2);
    Ref<UIImage> result = removeWhiteColor(image.get());
    ASSERT_TRUE(result);
    EXPECT_EQ(pixelsOf(result.get()), (Grid{{kNone, kNone}, {cyanish, yellowish}}));
}

TEST(RemoveWhite, AnImageWithAlphaGivesATransparentImageOfItsSize) {
    TempDevice device;
    setScreenScale(device, 2);
    Ref<UIImage> result = removeWhiteColor(imageOf(kFourColours, 1).get());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size().width, 2);
    EXPECT_EQ(result->size().height, 2);
    EXPECT_EQ(pixelsOf(result.get()), Grid(4, std::vector<Bytes>(4, kNone)));
}

TEST(Rounded, RadiusZeroIsTheReceiverItself) {
    Ref<UIImage> image = solid(kRed, 4, 4);
    EXPECT_EQ(roundedImageWithRadius(image.get(), 0).get(), image.get());
}

// 20 × 20 points drawn pixel for pixel at scale 2: a 4-point corner is an
// arc of 8 pixels about (8, 8); a 2-point one would be 4 pixels about (4, 4).
TEST(Rounded, RadiusTwoRoundsEachCornerByFourPoints) {
    TempDevice device;
    setScreenScale(device, 2);
    Ref<UIImage> result = roundedImageWithRadius(solid(kRed, 40, 40, 2).get(), 2);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size().width, 20);
    const Grid px = pixelsOf(result.get());
    ASSERT_EQ(px.size(), 40u);
    // Pixel (x, y) of the top-left corner, mirrored into each corner.
    const auto at = [&](size_t x, size_t y, int corner) {
        const size_t cx = corner & 1 ? 39 - x : x;
        const size_t cy = corner & 2 ? 39 - y : y;
        return px[cy][cx];
    };
    for (int corner = 0; corner < 4; ++corner) {
        // The square of (1, 1) comes no nearer than (2, 2), 8.49 from the
        // centre: wholly outside. A 4-pixel arc would cover part of it.
        EXPECT_EQ(at(1, 1, corner)[3], 0) << corner;
        // (6, 0) spans 7.07 to 8.25 from the centre: partly covered, where a
        // 4-pixel arc has ended and the edge is straight.
        EXPECT_GT(at(6, 0, corner)[3], 0) << corner;
        EXPECT_LT(at(6, 0, corner)[3], 255) << corner;
        // (4, 2) reaches no farther than 7.21: wholly inside.
        EXPECT_EQ(at(4, 2, corner), kRed) << corner;
        // Past the arc the edges are straight.
        EXPECT_EQ(at(8, 0, corner), kRed) << corner;
        EXPECT_EQ(at(0, 8, corner), kRed) << corner;
    }
    EXPECT_EQ(px[20][20], kRed);
}

// A negative radius scales the path's space by a negative factor, where
// every arc has a negative radius: Core Graphics draws each as a line to
// its corner, so the path is the whole rectangle and the image comes back
// whole, at the screen's scale, with square corners.
struct RadiusCase {
    const char* name;
    double radius;
};

const RadiusCase kNegativeRadii[] = {{"MinusTwo", -2}, {"MinusHalf", -0.5}};

class RoundedNegative : public testing::TestWithParam<RadiusCase> {};

TEST_P(RoundedNegative, DrawsTheWholeImageWithSquareCorners) {
    TempDevice device;
    setScreenScale(device, 2);
    Grid grid(20, std::vector<Bytes>(20, kRed));
    grid[0][0] = kGreen;
    grid[0][19] = kBlue;
    grid[19][0] = kWhite;
    grid[19][19] = kYellow;
    Ref<UIImage> result = roundedImageWithRadius(imageOf(grid, 2).get(), GetParam().radius);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->scale(), 2);
    EXPECT_EQ(result->size().width, 10);
    EXPECT_EQ(pixelsOf(result.get()), grid);
}

INSTANTIATE_TEST_SUITE_P(Radii, RoundedNegative, testing::ValuesIn(kNegativeRadii),
                         caseName<RadiusCase>);

// Radius 3 on a 4 × 4-point image asks for 9-point corners, more than twice
// the side. In the space scaled by 3 the rectangle is s = 4/3 a side and
// the arcs' radius R = 3, so each arc's tangent points lie d = R − s = 5/3
// beyond the corners. The first arc, at the bottom-right corner (UIKit
// points, y down), is the quarter circle about (−d, −d) tangent to the
// right and bottom edges; it is the only part of the path inside the image.
// The others run outside it (x ≤ 0, y ≤ 0, x ≥ s) and the lines to the
// first and from the last lie on the right edge. Crossings to the right of
// a point: the right edge once upwards, the last arc (about (s + R, R)) once
// downwards, and the first arc once downwards when the point lies inside its
// circle. So the clip is that disk, in points the disk of radius 9 about
// (−5, −5): the top-left of the image. At scale 2, a pixel whose square lies
// inside it is red, one whose square misses it is clear, and one on its
// edge is red at part coverage.
TEST(Rounded, ARadiusBeyondHalfTheSideClipsToTheFirstCornersDisk) {
    TempDevice device;
    setScreenScale(device, 2);
    Ref<UIImage> result = roundedImageWithRadius(solid(kRed, 8, 8, 2).get(), 3);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size().width, 4);
    const Grid px = pixelsOf(result.get());
    ASSERT_EQ(px.size(), 8u);
    constexpr double kCentre = -5, kRadius = 9;
    int inside = 0, outside = 0, edge = 0;
    for (size_t y = 0; y < 8; ++y) {
        for (size_t x = 0; x < 8; ++x) {
            // The pixel's square in points, and its nearest and farthest
            // points from the centre.
            const double left = static_cast<double>(x) / 2, top = static_cast<double>(y) / 2;
            const double nearest = std::hypot(left - kCentre, top - kCentre);
            const double farthest = std::hypot(left + 0.5 - kCentre, top + 0.5 - kCentre);
            const Bytes& p = px[y][x];
            if (farthest <= kRadius) {
                EXPECT_EQ(p, kRed) << x << "," << y;
                ++inside;
            } else if (nearest >= kRadius) {
                EXPECT_EQ(p, kNone) << x << "," << y;
                ++outside;
            } else {
                EXPECT_EQ(p, (Bytes{p[3], 0, 0, p[3]})) << x << "," << y;
                ++edge;
            }
        }
    }
    EXPECT_EQ(px[0][0], kRed);
    EXPECT_EQ(px[0][7], kNone);
    EXPECT_EQ(px[7][0], kNone);
    EXPECT_EQ(px[7][7], kNone);
    EXPECT_EQ(inside + outside + edge, 64);
    EXPECT_GE(inside, 10);
    EXPECT_GE(outside, 30);
}

// Radii whose scaled space is huge, tiny or not a number: whatever the
// clip, the image comes back at its size, premultiplied (no channel above
// alpha), with the drawing inside its buffer.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
const RadiusCase kExtremeRadii[] = {
    {"Three", 3},
    {"AMillion", 1e6},
    {"Huge", 1e300},
    {"Tiny", 1e-300},
    {"MinusHuge", -1e300},
    {"Infinite", kInfinity},
    {"MinusInfinite", -kInfinity},
    {"NaN", std::numeric_limits<double>::quiet_NaN()},
};

class RoundedExtreme : public testing::TestWithParam<RadiusCase> {};

TEST_P(RoundedExtreme, DrawsAnImageOfTheReceiversSize) {
    TempDevice device;
    setScreenScale(device, 2);
    Ref<UIImage> result = roundedImageWithRadius(solid(kGrey, 8, 6, 2).get(), GetParam().radius);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size().width, 4);
    EXPECT_EQ(result->size().height, 3);
    const Grid px = pixelsOf(result.get());
    ASSERT_EQ(px.size(), 6u);
    for (const auto& row : px) {
        ASSERT_EQ(row.size(), 8u);
        for (const Bytes& p : row) {
            EXPECT_LE(std::max({p[0], p[1], p[2]}), p[3]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Radii, RoundedExtreme, testing::ValuesIn(kExtremeRadii),
                         caseName<RadiusCase>);

} // namespace
