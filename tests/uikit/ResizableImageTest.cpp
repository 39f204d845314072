// Resizable images drawn by their cap insets, in -[UIImage drawInRect:] and
// in image views: corners at their own size in points, edges stretched or
// tiled along one direction, the centre along both, against pixels laid out
// by hand.
#include "../support/CaseNames.h"
#include "ImageFixtures.h"
#include "uikit/UIColor.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIImageView.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace uitest;
using testsupport::caseName;
using testsupport::PrintTo;

// Nine colours, one a part: corners red, green, blue, white clockwise from
// the top left; edges yellow (top), cyan (right), magenta (bottom), grey
// (left); the centre black.
using Parts = Bytes[3][3];
const Parts kParts = {
    {kRed, kYellow, kGreen},
    {kGrey, kBlack, kCyan},
    {kWhite, kMagenta, kBlue},
};

// A 3 × 3 pixel image with one pixel a part.
Grid ninePixels() {
    Grid grid(3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            grid[y].push_back(kParts[y][x]);
        }
    }
    return grid;
}

// What the nine parts give when each fills the room of the given widths
// (left, middle, right) and heights (top, middle, bottom), in pixels.
Grid laidOut(const int (&widths)[3], const int (&heights)[3]) {
    Grid grid;
    for (int row = 0; row < 3; ++row) {
        for (int y = 0; y < heights[row]; ++y) {
            std::vector<Bytes> line;
            for (int column = 0; column < 3; ++column) {
                line.insert(line.end(), widths[column], kParts[row][column]);
            }
            grid.push_back(line);
        }
    }
    return grid;
}

// `image` drawn into a context of `size` points at `scale` over `rect`.
Grid drawnInRect(UIImage* image, CGSize size, CGFloat scale, CGRect rect) {
    UIGraphicsBeginImageContextWithOptions(size, false, scale);
    image->drawInRect(rect);
    Ref<UIImage> drawn = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return pixelsOf(drawn.get());
}

struct PartsCase {
    const char* name;
    CGFloat imageScale;   // the 3 × 3 pixels' scale; each cap is one pixel
    CGFloat contextScale; // pixels a point of the context
    UIImageResizingMode mode;
    CGSize size; // points drawn into
    int widths[3], heights[3];
};

// One-pixel parts stretch and tile alike; what changes is how many pixels
// the corners keep at each scale.
const PartsCase kPartsCases[] = {
    {"StretchedAtOne", 1, 1, UIImageResizingModeStretch, {7, 5}, {1, 5, 1}, {1, 3, 1}},
    {"TiledAtOne", 1, 1, UIImageResizingModeTile, {7, 5}, {1, 5, 1}, {1, 3, 1}},
    {"AtTwoIntoTwo", 2, 2, UIImageResizingModeStretch, {3.5, 2.5}, {1, 5, 1}, {1, 3, 1}},
    // A 1x image's one-point corners are two pixels at 2x.
    {"AtOneIntoTwo", 1, 2, UIImageResizingModeStretch, {4, 3}, {2, 4, 2}, {2, 2, 2}},
    {"TiledAtOneIntoTwo", 1, 2, UIImageResizingModeTile, {4, 3}, {2, 4, 2}, {2, 2, 2}},
    {"AtThreeIntoOneAndAHalf", 3, 1.5, UIImageResizingModeStretch, {4, 4}, {1, 4, 1}, {1, 4, 1}},
    // As large as the image: the image itself.
    {"AtItsOwnSize", 1, 1, UIImageResizingModeStretch, {3, 3}, {1, 1, 1}, {1, 1, 1}},
    // Only as wide as the caps: no room between them.
    {"AsNarrowAsTheCaps", 1, 1, UIImageResizingModeStretch, {2, 4}, {1, 0, 1}, {1, 2, 1}},
};

class ResizableParts : public testing::TestWithParam<PartsCase> {};

TEST_P(ResizableParts, KeepTheCornersAndFillTheRestWithTheEdgesAndCentre) {
    const PartsCase& c = GetParam();
    const CGFloat cap = 1 / c.imageScale;
    Ref<UIImage> image =
        imageOf(ninePixels(), c.imageScale)
            ->resizableImageWithCapInsets(UIEdgeInsetsMake(cap, cap, cap, cap), c.mode);
    EXPECT_EQ(drawnInRect(image.get(), c.size, c.contextScale,
                          CGRectMake(0, 0, c.size.width, c.size.height)),
              laidOut(c.widths, c.heights));
}

INSTANTIATE_TEST_SUITE_P(Table, ResizableParts, testing::ValuesIn(kPartsCases),
                         caseName<PartsCase>);

// Caps that together are wider than the room share it by their sizes: a
// four-point left cap and a two-point right one in three pixels.
TEST(ResizableImage, CapsWiderThanTheRoomShareItByTheirSizes) {
    const Grid pixels{{kRed, kRed, kRed, kRed, kGreen, kGreen}};
    Ref<UIImage> image =
        imageOf(pixels, 1)->resizableImageWithCapInsets(UIEdgeInsetsMake(0, 4, 0, 2));
    EXPECT_EQ(drawnInRect(image.get(), CGSizeMake(3, 1), 1, CGRectMake(0, 0, 3, 1)),
              (Grid{{kRed, kRed, kGreen}}));
}

// A centre two pixels wide: tiled it repeats at its own size, the last copy
// cut; stretched it is scaled once, so its two colours meet only in the
// middle.
TEST(ResizableImage, TilingRepeatsTheCentreWhereStretchingScalesIt) {
    const Grid pixels{{kGrey, kRed, kBlue, kWhite}};
    const UIEdgeInsets caps = UIEdgeInsetsMake(0, 1, 0, 1);
    Ref<UIImage> tiled = imageOf(pixels, 1)->resizableImageWithCapInsets(caps);
    EXPECT_EQ(tiled->resizingMode(), UIImageResizingModeTile) << "UIKit's default";
    EXPECT_EQ(drawnInRect(tiled.get(), CGSizeMake(9, 1), 1, CGRectMake(0, 0, 9, 1)),
              (Grid{{kGrey, kRed, kBlue, kRed, kBlue, kRed, kBlue, kRed, kWhite}}));

    Ref<UIImage> stretched =
        imageOf(pixels, 1)->resizableImageWithCapInsets(caps, UIImageResizingModeStretch);
    const Grid drawn = drawnInRect(stretched.get(), CGSizeMake(8, 1), 1, CGRectMake(0, 0, 8, 1));
    // Two pixels over six: the samples fall at -1/3, 0, 1/3, 2/3, 1, 4/3 of
    // the centre, the ends padded: red, red, 2/3 red, 1/3 red, blue, blue
    // (the filter's fixed-point weights put the sample at 1 within 2 of blue).
    ASSERT_EQ(drawn.size(), 1u);
    const std::vector<Bytes>& row = drawn[0];
    EXPECT_EQ(row[0], kGrey);
    EXPECT_EQ(row[1], kRed);
    EXPECT_EQ(row[2], kRed);
    EXPECT_NEAR(row[3][0], 170, 2);
    EXPECT_NEAR(row[3][2], 85, 2);
    EXPECT_NEAR(row[4][0], 85, 2);
    EXPECT_NEAR(row[4][2], 170, 2);
    EXPECT_NEAR(row[5][0], 0, 2) << "blue within the filter's rounding";
    EXPECT_NEAR(row[5][2], 255, 2);
    EXPECT_EQ(row[6], kBlue);
    EXPECT_EQ(row[7], kWhite);
}

// Without insets a tiled image is all centre and repeats whole; a stretched
// one is scaled whole, as a plain image is.
TEST(ResizableImage, WithoutInsetsTilesWholeOrStretchesWhole) {
    Ref<UIImage> tiled = imageOf(kFourColours, 1)->resizableImageWithCapInsets(UIEdgeInsetsZero);
    EXPECT_EQ(drawnInRect(tiled.get(), CGSizeMake(3, 3), 1, CGRectMake(0, 0, 3, 3)),
              (Grid{{kRed, kGreen, kRed}, {kBlue, kWhite, kBlue}, {kRed, kGreen, kRed}}));
    Ref<UIImage> stretched =
        imageOf(kFourColours, 1)
            ->resizableImageWithCapInsets(UIEdgeInsetsZero, UIImageResizingModeStretch);
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(4, 4), false, 1);
    CGContextSetInterpolationQuality(UIGraphicsGetCurrentContext(), kCGInterpolationNone);
    stretched->drawInRect(CGRectMake(0, 0, 4, 4));
    const Grid drawn = pixelsOf(UIGraphicsGetImageFromCurrentImageContext());
    UIGraphicsEndImageContext();
    EXPECT_EQ(drawn[0][0], kRed);
    EXPECT_EQ(drawn[1][1], kRed);
    EXPECT_EQ(drawn[3][3], kWhite);
}

// Drawn at an offset, the parts land in the rectangle and nowhere else.
TEST(ResizableImage, DrawsOnlyInsideItsRectangle) {
    Ref<UIImage> image =
        imageOf(ninePixels(), 1)->resizableImageWithCapInsets(UIEdgeInsetsMake(1, 1, 1, 1));
    const Grid drawn = drawnInRect(image.get(), CGSizeMake(6, 5), 1, CGRectMake(1, 1, 4, 3));
    Grid expected(5, std::vector<Bytes>(6, kNone));
    const Grid parts = laidOut({1, 2, 1}, {1, 1, 1});
    for (size_t y = 0; y < parts.size(); ++y) {
        for (size_t x = 0; x < parts[y].size(); ++x) {
            expected[y + 1][x + 1] = parts[y][x];
        }
    }
    EXPECT_EQ(drawn, expected);
}

// The resizing mode travels with the image's copies.
TEST(ResizableImage, KeepsItsModeThroughRenderingModeCopies) {
    Ref<UIImage> stretched =
        imageOf(ninePixels(), 1)
            ->resizableImageWithCapInsets(UIEdgeInsetsMake(1, 1, 1, 1), UIImageResizingModeStretch);
    Ref<UIImage> shape = stretched->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate);
    EXPECT_EQ(shape->resizingMode(), UIImageResizingModeStretch);
    EXPECT_EQ(shape->capInsets(), stretched->capInsets());
    EXPECT_EQ(imageOf(ninePixels(), 1)->resizingMode(), UIImageResizingModeTile);
}

// Insets and rectangles no bitmap can hold: refused at once, nothing drawn.
TEST(ResizableImage, UnusableInsetsAndRectanglesDrawNothingAtOnce) {
    const CGFloat nan = std::numeric_limits<CGFloat>::quiet_NaN();
    const auto start = std::chrono::steady_clock::now();
    for (UIEdgeInsets caps :
         {UIEdgeInsetsMake(nan, nan, nan, nan), UIEdgeInsetsMake(1e300, -1, 0, 1e9)}) {
        Ref<UIImage> image = imageOf(ninePixels(), 1)->resizableImageWithCapInsets(caps);
        const Grid drawn = drawnInRect(image.get(), CGSizeMake(3, 3), 1, CGRectMake(0, 0, 3, 3));
        ASSERT_EQ(drawn.size(), 3u);
    }
    Ref<UIImage> image =
        imageOf(ninePixels(), 1)->resizableImageWithCapInsets(UIEdgeInsetsMake(1, 1, 1, 1));
    for (CGRect rect : {CGRectMake(0, 0, 1e9, 1e9), CGRectMake(0, 0, nan, 2),
                        CGRectMake(0, 0, 20000, 1), CGRectMake(0, 0, 0, 0)}) {
        EXPECT_EQ(drawnInRect(image.get(), CGSizeMake(2, 2), 1, rect),
                  Grid(2, std::vector<Bytes>(2, kNone)));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// ----- In image views -----------------------------------------------------

// An image view of `size` points drawn into a context of its bounds at
// `scale`, set up as UIKit's space, as the renderer does.
Grid drawnView(UIImageView* view, CGFloat scale) {
    UIGraphicsBeginImageContextWithOptions(view->bounds().size, false, scale);
    UIImageViewDrawContent(view, UIGraphicsGetCurrentContext());
    Ref<UIImage> drawn = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return pixelsOf(drawn.get());
}

Ref<UIImageView> viewOf(UIImage* image, CGSize size) {
    Ref<UIImageView> view = objc_new<UIImageView>(UIImageView::class_());
    view->setFrame(CGRect{CGPointZero, size});
    view->setImage(image);
    return view;
}

TEST(ResizableImageView, DrawsTheImageByItsParts) {
    Ref<UIImage> image =
        imageOf(ninePixels(), 2)->resizableImageWithCapInsets(UIEdgeInsetsMake(0.5, 0.5, 0.5, 0.5));
    Ref<UIImageView> view = viewOf(image.get(), CGSizeMake(4, 3));
    EXPECT_EQ(drawnView(view.get(), 2), laidOut({1, 6, 1}, {1, 4, 1}));
}

// A card with cut corners as a template: its shape over the bounds keeps the
// corners empty at their own size, whatever the view's size.
TEST(ResizableImageView, ATemplateIsTheShapeOfItsPartsInTheTint) {
    const Grid card{{kNone, kBlack, kNone}, {kBlack, kBlack, kBlack}, {kNone, kBlack, kNone}};
    Ref<UIImage> image = imageOf(card, 1)
                             ->resizableImageWithCapInsets(UIEdgeInsetsMake(1, 1, 1, 1))
                             ->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate);
    Ref<UIImageView> view = viewOf(image.get(), CGSizeMake(5, 3));
    view->setTintColor(UIColor::redColor());
    EXPECT_EQ(drawnView(view.get(), 1), (Grid{{kNone, kRed, kRed, kRed, kNone},
                                              {kRed, kRed, kRed, kRed, kRed},
                                              {kNone, kRed, kRed, kRed, kNone}}));
}

} // namespace
