// UIKit's drawing: image contexts at each scale, the per-thread context
// stack, rectangle fills with the current colour, images drawn upright in
// UIKit's flipped space, and the add-on's tinting recipe followed step by
// step to show that the flips come out right.
#include "../support/CaseNames.h"
#include "../support/ScreenScale.h"
#include "../support/TempDevice.h"
#include "ImageFixtures.h"
#include "uikit/UIColor.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIScreen.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace uitest;
using testsupport::caseName;
using testsupport::PrintTo;

// Ends every image context a test left open, so that no test sees another's.
class Drawing : public testing::Test {
protected:
    void TearDown() override {
        while (UIGraphicsGetCurrentContext()) {
            UIGraphicsEndImageContext();
            UIGraphicsPopContext();
        }
    }
};

struct ScaleCase {
    const char* name;
    CGFloat asked;        // 0: the screen's
    int screen;           // the device's setting
    size_t width, height; // pixels for 3 × 2 points
    CGFloat scale;
};

const ScaleCase kScales[] = {
    {"OneIsOne", 1, 3, 3, 2, 1},
    {"TwoDoubles", 2, 3, 6, 4, 2},
    {"ThreeTriples", 3, 2, 9, 6, 3},
    {"ZeroFollowsATwoScreen", 0, 2, 6, 4, 2},
    {"ZeroFollowsAThreeScreen", 0, 3, 9, 6, 3},
};

class ImageContextScale : public testing::TestWithParam<ScaleCase> {
protected:
    void TearDown() override { UIGraphicsEndImageContext(); }
};

TEST_P(ImageContextScale, GivesSizeTimesScalePixelsFlippedInPoints) {
    TempDevice device;
    setScreenScale(device, GetParam().screen);
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(3, 2), false, GetParam().asked);
    CGContextRef ctx = UIGraphicsGetCurrentContext();
    ASSERT_TRUE(ctx);
    const CGFloat s = GetParam().scale;
    EXPECT_EQ(CGBitmapContextGetWidth(ctx), GetParam().width);
    EXPECT_EQ(CGBitmapContextGetHeight(ctx), GetParam().height);
    EXPECT_EQ(CGBitmapContextGetAlphaInfo(ctx), kCGImageAlphaPremultipliedLast);
    EXPECT_EQ(CGContextGetCTM(ctx),
              CGAffineTransformMake(s, 0, 0, -s, 0, static_cast<CGFloat>(GetParam().height)));
    Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(3, 2));
    EXPECT_EQ(image->scale(), s);
    EXPECT_EQ(CGImageGetWidth(image->CGImage()), GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(Table, ImageContextScale, testing::ValuesIn(kScales), caseName<ScaleCase>);

TEST_F(Drawing, BeginImageContextIsScaleOneAndAnEmptySizePushesNothing) {
    UIGraphicsBeginImageContext(CGSizeMake(4, 1));
    EXPECT_EQ(CGBitmapContextGetWidth(UIGraphicsGetCurrentContext()), 4u);
    UIGraphicsEndImageContext();
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(0, 5), false, 2);
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    EXPECT_FALSE(UIGraphicsGetImageFromCurrentImageContext());
}

TEST_F(Drawing, ContextsNestOnAStackAndPushedOnesAreNotEnded) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(1, 1), false, 1);
    CGContextRef outer = UIGraphicsGetCurrentContext();
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(2, 2), false, 1);
    CGContextRef inner = UIGraphicsGetCurrentContext();
    EXPECT_NE(inner, outer);
    Ref<CGContext> plain = CGBitmapContextCreate(nullptr, 1, 1, 8, 0, CGColorSpaceCreateDeviceRGB(),
                                                 kCGImageAlphaPremultipliedLast);
    UIGraphicsPushContext(plain);
    EXPECT_EQ(UIGraphicsGetCurrentContext(), plain.get());
    EXPECT_FALSE(UIGraphicsGetImageFromCurrentImageContext()); // not an image context
    UIGraphicsEndImageContext();                               // nor ended as one
    EXPECT_EQ(UIGraphicsGetCurrentContext(), plain.get());
    UIGraphicsPopContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), inner);
    UIGraphicsPopContext(); // an image context is not popped
    EXPECT_EQ(UIGraphicsGetCurrentContext(), inner);
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), outer);
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
}

TEST_F(Drawing, EachThreadHasItsOwnStack) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(1, 1), false, 1);
    CGContextRef mine = UIGraphicsGetCurrentContext();
    CGContextRef seenThere = mine;
    CGContextRef theirs = nullptr;
    std::thread([&] {
        seenThere = UIGraphicsGetCurrentContext();
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(1, 1), false, 1);
        theirs = UIGraphicsGetCurrentContext();
        UIGraphicsEndImageContext();
    }).join();
    EXPECT_EQ(seenThere, nullptr);
    EXPECT_NE(theirs, nullptr);
    EXPECT_EQ(UIGraphicsGetCurrentContext(), mine);
}

TEST_F(Drawing, RectFillPaintsTheSetColourFromTheTopLeftAndReplaces) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(2, 2), false, 1);
    UIColor::blueColor()->setFill();
    UIRectFill(CGRectMake(0, 0, 2, 2));
    UIColor::redColor()->setFill();
    UIRectFill(CGRectMake(0, 0, 1, 1));
    // Copy: the half colour replaces the blue rather than blending over it.
    UIColor::colorWithRed(0, 1, 0, 0.5)->setFill();
    UIRectFill(CGRectMake(1, 1, 1, 1));
    // Normal: the same colour over blue.
    UIRectFillUsingBlendMode(CGRectMake(0, 1, 1, 1), kCGBlendModeNormal);
    EXPECT_EQ(pixelsOf(UIGraphicsGetImageFromCurrentImageContext()),
              (Grid{{kRed, kBlue}, {{0, 0x80, 0x7F, 0xFF}, {0, 0x80, 0, 0x80}}}));
}

TEST_F(Drawing, SetAndSetStrokeSetTheStrokeColourAndNoContextIsHarmless) {
    UIColor::redColor()->setFill(); // no context: nothing happens
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(3, 1), false, 1);
    CGContextRef ctx = UIGraphicsGetCurrentContext();
    UIColor::greenColor()->set();
    CGContextFillRect(ctx, CGRectMake(0, 0, 1, 1));
    UIColor::blueColor()->setStroke();
    CGContextSetLineWidth(ctx, 1);
    CGContextMoveToPoint(ctx, 2.5, -1);
    CGContextAddLineToPoint(ctx, 2.5, 2);
    CGContextStrokePath(ctx);
    EXPECT_EQ(pixelsOf(UIGraphicsGetImageFromCurrentImageContext()),
              (Grid{{kGreen, kNone, kBlue}}));
}

TEST_F(Drawing, DrawInRectIsUprightWhereDrawImageIsFlipped) {
    Ref<UIImage> image = imageOf(kFourColours, 1);
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(2, 2), false, 1);
    image->drawInRect(CGRectMake(0, 0, 2, 2));
    EXPECT_EQ(pixelsOf(UIGraphicsGetImageFromCurrentImageContext()), kFourColours);
    CGContextDrawImage(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, 2, 2), image->CGImage());
    EXPECT_EQ(pixelsOf(UIGraphicsGetImageFromCurrentImageContext()),
              (Grid{{kBlue, kWhite}, {kRed, kGreen}}));
}

TEST_F(Drawing, DrawInRectScalesToTheRectAndAtPointUsesThePointSize) {
    // A 2 × 2 pixel image at scale 2 is one point: at a point into a
    // 2 × 1 point context at scale 2 it fills the right half exactly.
    Ref<UIImage> image = imageOf(kFourColours, 2);
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(2, 1), false, 2);
    image->drawAtPoint(CGPointMake(1, 0));
    EXPECT_EQ(pixelsOf(UIGraphicsGetImageFromCurrentImageContext()),
              (Grid{{kNone, kNone, kRed, kGreen}, {kNone, kNone, kBlue, kWhite}}));
    UIGraphicsEndImageContext();
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(2, 2), false, 2);
    CGContextSetInterpolationQuality(UIGraphicsGetCurrentContext(), kCGInterpolationNone);
    image->drawInRect(CGRectMake(0, 0, 2, 2)); // each pixel becomes 2 × 2
    const Grid drawn = pixelsOf(UIGraphicsGetImageFromCurrentImageContext());
    EXPECT_EQ(drawn[0][0], kRed);
    EXPECT_EQ(drawn[1][1], kRed);
    EXPECT_EQ(drawn[0][3], kGreen);
    EXPECT_EQ(drawn[3][0], kBlue);
    EXPECT_EQ(drawn[3][3], kWhite);
}

// -[UIImage(Color) imageWithTint:], step by step as the add-on writes it.
Ref<UIImage> tintTheAddOnsWay(UIImage* image, UIColor* tint) {
    const CGFloat w = image->size().width, h = image->size().height;
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(w, h), false,
                                           UIScreen::mainScreen()->scale());
    CGContextRef ctx = UIGraphicsGetCurrentContext();
    CGContextTranslateCTM(ctx, 0, h);
    CGContextScaleCTM(ctx, 1, -1);
    image->drawInRect(CGRectMake(0, 0, w, h));
    Ref<CGImage> mask = CGBitmapContextCreateImage(ctx);
    UIGraphicsEndImageContext();

    UIGraphicsBeginImageContextWithOptions(CGSizeMake(w, h), false,
                                           UIScreen::mainScreen()->scale());
    ctx = UIGraphicsGetCurrentContext();
    image->drawInRect(CGRectMake(0, 0, w, h));
    CGContextClipToMask(ctx, CGRectMake(0, 0, w, h), mask);
    Ref<CGColorSpace> rgb = CGColorSpaceCreateDeviceRGB();
    CGContextSetFillColorSpace(ctx, rgb);
    CGContextSetFillColorWithColor(ctx, tint->CGColor());
    UIRectFillUsingBlendMode(CGRectMake(0, 0, w, h), static_cast<CGBlendMode>(0));
    Ref<UIImage> result = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return result;
}

// An "L" turned on its side: the whole top row and the left of the bottom.
const Grid kIcon{{kBlack, kBlack, kBlack}, {kBlack, kNone, kNone}};

TEST_F(Drawing, TintingABlackIconGivesItsSilhouetteUprightInTheTint) {
    TempDevice device;
    setScreenScale(device, 2);
    Ref<UIImage> tinted = tintTheAddOnsWay(imageOf(kIcon, 2), UIColor::redColor());
    ASSERT_TRUE(tinted);
    EXPECT_EQ(tinted->scale(), 2);
    EXPECT_EQ(tinted->size(), CGSizeMake(1.5, 1));
    EXPECT_EQ(pixelsOf(tinted), (Grid{{kRed, kRed, kRed}, {kRed, kNone, kNone}}));
}

TEST_F(Drawing, TintingAtThreeTimesKeepsThePointSizeAtTheScreensScale) {
    TempDevice device;
    setScreenScale(device, 3);
    // 3 × 3 pixels at scale 3 is one point, drawn pixel for pixel.
    const Grid icon{{kBlack, kNone, kNone}, {kNone, kNone, kNone}, {kNone, kNone, kBlack}};
    Ref<UIImage> tinted = tintTheAddOnsWay(imageOf(icon, 3), UIColor::blueColor());
    EXPECT_EQ(tinted->scale(), 3);
    EXPECT_EQ(tinted->size(), CGSizeMake(1, 1));
    EXPECT_EQ(pixelsOf(tinted),
              (Grid{{kBlue, kNone, kNone}, {kNone, kNone, kNone}, {kNone, kNone, kBlue}}));
}

// A 1x icon on a 2x screen is drawn smoothly at twice its size: the result
// is at the screen's scale with the icon's point size, opaque tint well
// inside the shape and nothing well outside it.
TEST_F(Drawing, TintingALowerScaleIconGivesTheScreensScale) {
    TempDevice device;
    setScreenScale(device, 2);
    Ref<UIImage> tinted = tintTheAddOnsWay(imageOf(kIcon, 1), UIColor::redColor());
    EXPECT_EQ(tinted->scale(), 2);
    EXPECT_EQ(tinted->size(), CGSizeMake(3, 2));
    const Grid pixels = pixelsOf(tinted);
    ASSERT_EQ(pixels.size(), 4u);
    ASSERT_EQ(pixels[0].size(), 6u);
    EXPECT_EQ(pixels[0][0], kRed);
    EXPECT_EQ(pixels[0][5], kRed);
    EXPECT_EQ(pixels[3][0], kRed);
    EXPECT_EQ(pixels[3][5], kNone);
}

TEST_F(Drawing, AHalfTintLetsTheIconsOwnColoursShowInsideItsShape) {
    TempDevice device;
    setScreenScale(device, 2);
    const Grid icon{{kRed, kNone}, {kNone, kGreen}};
    Ref<UIImage> tinted = tintTheAddOnsWay(imageOf(icon, 2), UIColor::colorWithRed(0, 0, 1, 0.5));
    // Half blue (0 0 0x80 0x80) over red: 0x7F 0 0x80 0xFF; over green likewise.
    EXPECT_EQ(pixelsOf(tinted),
              (Grid{{{0x7F, 0, 0x80, 0xFF}, kNone}, {kNone, {0, 0x7F, 0x80, 0xFF}}}));
}

} // namespace
