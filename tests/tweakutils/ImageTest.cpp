// UIImage(Color)'s tinting and UIColor(Larkspan)'s solid-colour images,
// against pixels worked out by hand: icons small enough to write down,
// drawn pixel for pixel or at whole multiples, and read back row by row.
#include "../support/CaseNames.h"
#include "../support/ScreenScale.h"
#include "../uikit/ImageFixtures.h"
#include "tweakutils/UIColor+Larkspan.h"
#include "tweakutils/UIImage+Color.h"
#include "uikit/UIGraphics.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using namespace uitest;
using testsupport::caseName;
using testsupport::PrintTo;

// Black on transparent, asymmetric both ways: a flip or a mirror shows.
//   X X X
//   X . .
const Grid kIcon{{kBlack, kBlack, kBlack}, {kBlack, kNone, kNone}};

struct TintScaleCase {
    const char* name;
    int screen;
    CGFloat receiverScale;
};

// The result is at the screen's scale whatever the receiver's. Pixel for
// pixel it is exact; at three times each source pixel becomes a block
// whose centre is that pixel, give or take the smoothing sampler's
// fixed-point weights (a few units), and the edges between blocks are not
// looked at.
const TintScaleCase kTintScales[] = {
    {"SameScaleTwo", 2, 2},
    {"SameScaleThree", 3, 3},
    {"OneOnAThreeScreen", 3, 1},
};

class TintScale : public testing::TestWithParam<TintScaleCase> {};

TEST_P(TintScale, ABlackIconBecomesItsUprightSilhouetteInAnOpaqueTint) {
    const TintScaleCase& c = GetParam();
    TempDevice device;
    setScreenScale(device, c.screen);
    Ref<UIImage> icon = imageOf(kIcon, c.receiverScale);
    Ref<UIImage> tinted = imageWithTint(icon.get(), UIColor::redColor().get());
    ASSERT_TRUE(tinted);
    EXPECT_EQ(tinted->scale(), c.screen);
    EXPECT_EQ(tinted->size(), icon->size());
    const Grid pixels = pixelsOf(tinted.get());
    const Grid expected{{kRed, kRed, kRed}, {kRed, kNone, kNone}};
    const auto block = static_cast<size_t>(c.screen / c.receiverScale);
    const int tolerance = block == 1 ? 0 : 6;
    ASSERT_EQ(pixels.size(), 2 * block);
    for (size_t y = 0; y < 2; ++y) {
        for (size_t x = 0; x < 3; ++x) {
            EXPECT_TRUE(near(pixels[y * block + block / 2][x * block + block / 2], expected[y][x],
                             tolerance))
                << "source pixel " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TintScale, testing::ValuesIn(kTintScales), caseName<TintScaleCase>);

TEST(ImageWithTint, AHalfTintShowsTheIconsColoursInsideAndStaysClearOutside) {
    TempDevice device;
    setScreenScale(device, 2);
    const Grid icon{{kRed, kNone, kGreen}, {kNone, kWhite, kNone}};
    Ref<UIImage> tinted =
        imageWithTint(imageOf(icon, 2).get(), UIColor::colorWithRed(0, 0, 1, 0.5).get());
    // Half blue, premultiplied 00 00 80 80, over each colour: the colour
    // keeps 127/255 of itself under alpha FF.
    const Bytes overRed{0x7F, 0, 0x80, 0xFF}, overGreen{0, 0x7F, 0x80, 0xFF},
        overWhite{0x7F, 0x7F, 0xFF, 0xFF};
    EXPECT_EQ(pixelsOf(tinted.get()),
              (Grid{{overRed, kNone, overGreen}, {kNone, overWhite, kNone}}));
}

TEST(ImageWithTint, TheResultIsAPlainImageWithNothingOfTheReceiver) {
    TempDevice device;
    setScreenScale(device, 2);
    Ref<UIImage> fancy = imageOf(kIcon, 3)
                             ->resizableImageWithCapInsets(UIEdgeInsetsMake(1, 1, 0, 1))
                             ->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate);
    ASSERT_TRUE(fancy->isKindOfClass(_UIResizableImage::class_()));
    Ref<UIImage> tinted = imageWithTint(fancy.get(), UIColor::redColor().get());
    ASSERT_TRUE(tinted);
    EXPECT_EQ(object_getClass(tinted.get()), UIImage::class_());
    EXPECT_EQ(tinted->renderingMode(), UIImageRenderingModeAutomatic);
    EXPECT_EQ(tinted->capInsets(), UIEdgeInsetsZero);
    EXPECT_EQ(tinted->scale(), 2);
    // The receiver is untouched.
    EXPECT_EQ(fancy->renderingMode(), UIImageRenderingModeAlwaysTemplate);
    EXPECT_EQ(fancy->scale(), 3);
    EXPECT_EQ(pixelsOf(fancy.get()), kIcon);
}

TEST(ImageWithTint, APixellessReceiverGivesAClearImageOfItsSize) {
    TempDevice device;
    setScreenScale(device, 2);
    Ref<UIImage> tinted =
        imageWithTint(UIImage::make(CGSizeMake(1, 0.5)).get(), UIColor::redColor().get());
    ASSERT_TRUE(tinted);
    EXPECT_EQ(pixelsOf(tinted.get()), (Grid{{kNone, kNone}}));
}

// An outer context stays current and untouched when no image can be made,
// so nothing is drawn into the caller's context or taken from it.
class OuterContext : public testing::Test {
protected:
    void SetUp() override {
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(1, 1), false, 1);
        outer_ = UIGraphicsGetCurrentContext();
        UIColor::whiteColor()->setFill();
        UIRectFill(CGRectMake(0, 0, 1, 1));
    }
    void TearDown() override {
        EXPECT_EQ(UIGraphicsGetCurrentContext(), outer_);
        EXPECT_EQ(pixelsOf(UIGraphicsGetImageFromCurrentImageContext().get()), Grid{{kWhite}});
        UIGraphicsEndImageContext();
    }
    TempDevice device_;
    CGContextRef outer_ = nullptr;
};

TEST_F(OuterContext, NoTintedImageForNothingToDrawOrNothingToDrawWith) {
    Ref<UIColor> red = UIColor::redColor();
    EXPECT_FALSE(imageWithTint(nullptr, red.get()));
    EXPECT_FALSE(imageWithTint(imageOf(kIcon, 2).get(), nullptr));
    for (CGSize size :
         {CGSizeMake(0, 4), CGSizeMake(4, 0), CGSizeMake(-1, 4), CGSizeMake(100000, 100000)}) {
        EXPECT_FALSE(imageWithTint(UIImage::make(size).get(), red.get()))
            << size.width << " x " << size.height;
    }
}

TEST_F(OuterContext, NoSolidImageForAnEmptyOrHugeRectangleOrANilColour) {
    Ref<UIColor> red = UIColor::redColor();
    EXPECT_FALSE(imageWithColor(nullptr, CGRectMake(0, 0, 4, 4)));
    for (CGRect bounds :
         {CGRectMake(0, 0, 0, 4), CGRectMake(2, 2, 4, 0), CGRectMake(0, 0, 100000, 100000)}) {
        EXPECT_FALSE(imageWithColor(red.get(), bounds)) << bounds.size.width;
    }
}

struct SolidCase {
    const char* name;
    int screen;
    CGRect bounds;
    size_t firstFilled; // pixel column and row where the fill starts
};

const SolidCase kSolids[] = {
    {"WholeImageAtTwo", 2, CGRectMake(0, 0, 10, 20), 0},
    {"WholeImageAtThree", 3, CGRectMake(0, 0, 10, 20), 0},
    {"OffsetOriginFillsTheOverlapAtTwo", 2, CGRectMake(5, 5, 10, 10), 10},
    {"OffsetOriginFillsTheOverlapAtThree", 3, CGRectMake(5, 5, 10, 10), 15},
};

class SolidImage : public testing::TestWithParam<SolidCase> {};

TEST_P(SolidImage, IsTheBoundsSizeAtTheScreensScaleFilledWhereTheBoundsLie) {
    const SolidCase& c = GetParam();
    TempDevice device;
    setScreenScale(device, c.screen);
    // Half-transparent, to show the fill replaces rather than blends.
    Ref<UIImage> image = imageWithColor(UIColor::colorWithRed(0, 1, 0, 0.5).get(), c.bounds);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), c.screen);
    EXPECT_EQ(image->size(), c.bounds.size);
    EXPECT_EQ(image->renderingMode(), UIImageRenderingModeAutomatic);
    const Bytes halfGreen{0, 0x80, 0, 0x80};
    const Grid pixels = pixelsOf(image.get());
    for (size_t y = 0; y < pixels.size(); ++y) {
        for (size_t x = 0; x < pixels[y].size(); ++x) {
            const bool inside = x >= c.firstFilled && y >= c.firstFilled;
            ASSERT_EQ(pixels[y][x], inside ? halfGreen : kNone) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SolidImage, testing::ValuesIn(kSolids), caseName<SolidCase>);

} // namespace
