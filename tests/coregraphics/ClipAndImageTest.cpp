// Clipping (rectangles, paths, masks), images taken from contexts, masking
// colours and drawing images, with their placement the Core Graphics way.
#include "../support/CaseNames.h"
#include "Pixels.h"
#include "coregraphics/CGContextInternal.h"
#include "coregraphics/CGFormat.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using cgtest::Bytes;
using cgtest::kBlue;
using cgtest::kGreen;
using cgtest::kNone;
using cgtest::kRed;
using cgtest::kWhite;
using cgtest::flip;
using cgtest::Grid;
using cgtest::pixelAt;
using cgtest::pixels;
using cgtest::rgbaContext;
using testsupport::caseName;
using testsupport::PrintTo;


// An image from bytes laid out top row first, through a context over them.
Ref<CGImage> imageOf(std::vector<uint8_t> bytes, size_t width, size_t height, CGColorSpaceRef space,
                     CGBitmapInfo info) {
    // The pixel size follows from the data, so the byte count must be an exact multiple of a
    // non-zero width × height: 8 bytes for 1 × 2 give 4 a pixel, 2 bytes for 1 × 2 give 1.
    const size_t bpp = bytes.size() / (width * height);
    // The context works directly on `bytes`, which is gone once this function returns, so the
    // image has to hold pixels of its own by then.
    Ref<CGContext> ctx =
        CGBitmapContextCreate(bytes.data(), width, height, 8, width * bpp, space, info);
    return CGBitmapContextCreateImage(ctx);
}

// Red, green on the top row; blue, white below.
Ref<CGImage> fourColours() {
    Bytes bytes;
    // The order here is the buffer order, top row first: 4 colours of 4 bytes make the 16 bytes of
    // a 2 × 2 image with no padding.
    for (const Bytes* p : {&kRed, &kGreen, &kBlue, &kWhite}) {
        bytes.insert(bytes.end(), p->begin(), p->end());
    }
    return imageOf(bytes, 2, 2, CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedLast);
}

// One byte a pixel and no alpha, so `values` needs exactly width × height entries.
Ref<CGImage> greyImage(Bytes values, size_t width, size_t height) {
    return imageOf(std::move(values), width, height, CGColorSpaceCreateDeviceGray(),
                   kCGImageAlphaNone);
}

// Paints far past the bitmap on all sides, so a flipped or slightly moved space is still covered
// and only the clip decides what stays unpainted. The colour bytes are passed as plain components,
// not premultiplied ones, which makes no difference for the opaque colours used here.
void fillAll(CGContextRef ctx, const Bytes& colour) {
    CGContextSetRGBFillColor(ctx, colour[0] / 255.0, colour[1] / 255.0, colour[2] / 255.0,
                             colour[3] / 255.0);
    CGContextFillRect(ctx, CGRectMake(-100, -100, 200, 200));
}

TEST(Clip, ToARectangleKeepsPaintInsideIt) {
    Ref<CGContext> ctx = rgbaContext(2, 2);
    CGContextClipToRect(ctx, CGRectMake(0, 0, 1, 2)); // the left column
    fillAll(ctx, kRed);
    EXPECT_EQ(pixels(ctx), (Grid{{kRed, kNone}, {kRed, kNone}}));
    EXPECT_EQ(CGContextGetClipBoundingBox(ctx), CGRectMake(0, 0, 1, 2));
}

TEST(Clip, ClipsNarrowAndOnlyRestoringWidens) {
    Ref<CGContext> ctx = rgbaContext(3, 1);
    // Saved before the first clip, because restoring this state is how the test gets back to the
    // unclipped context.
    CGContextSaveGState(ctx);
    CGContextClipToRect(ctx, CGRectMake(0, 0, 2, 1));
    // Columns 0 to 2 meet columns 1 to 3 in column 1 alone, so the second clip cannot bring back
    // column 2, which the first one cut off.
    CGContextClipToRect(ctx, CGRectMake(1, 0, 2, 1));
    fillAll(ctx, kRed);
    CGContextRestoreGState(ctx);
    EXPECT_EQ(pixels(ctx), (Grid{{kNone, kRed, kNone}}));
    // Column 2 was outside the combined clip, so blue arriving there shows that the restore
    // dropped both rectangles.
    fillAll(ctx, kBlue);
    EXPECT_EQ(pixelAt(ctx, 2, 0), kBlue);
}

TEST(Clip, ToThePathConsumesItAndFollowsItsRule) {
    Ref<CGContext> ctx = rgbaContext(4, 4);
    CGContextAddRect(ctx, CGRectMake(0, 0, 4, 4));
    CGContextAddRect(ctx, CGRectMake(1, 1, 2, 2));
    // The inner square lies in both rectangles, an even count, so it is outside the clip, while
    // the ring around it lies in one. Both rectangles run the same way round, so the non-zero
    // winding rule would keep the square and fail the checks on (1, 1) and (2, 2).
    CGContextEOClip(ctx);
    // A path left behind would be added to whatever the next path call builds.
    EXPECT_TRUE(CGContextIsPathEmpty(ctx));
    fillAll(ctx, kRed);
    EXPECT_EQ(pixelAt(ctx, 0, 0), kRed);
    EXPECT_EQ(pixelAt(ctx, 1, 1), kNone);
    EXPECT_EQ(pixelAt(ctx, 2, 2), kNone);
    EXPECT_EQ(pixelAt(ctx, 3, 2), kRed);
}

struct MaskCase {
    const char* name;
    // A function rather than an image, so that nothing is created while the static table is
    // initialised; the test calls it when it runs. The lambdas must stay without captures to
    // convert to this pointer type.
    Ref<CGImage> (*mask)();
    // Coverage of the top and bottom pixel of a 1 × 2 context painted white
    // through the mask placed over the whole context.
    uint8_t top, bottom;
};

const MaskCase kMasks[] = {
    // The alpha of an image with alpha: top opaque red, bottom transparent.
    {"AlphaOfAnRGBAImage",
     [] {
         return imageOf({0xFF, 0, 0, 0xFF, 0, 0, 0, 0}, 1, 2, CGColorSpaceCreateDeviceRGB(),
                        kCGImageAlphaPremultipliedLast);
     },
     0xFF, 0x00},
    // An opaque black pixel lets everything through: it is alpha that counts.
    {"OpaqueBlackLetsThrough",
     [] {
         return imageOf({0, 0, 0, 0xFF, 0, 0, 0, 0x80}, 1, 2, CGColorSpaceCreateDeviceRGB(),
                        kCGImageAlphaPremultipliedLast);
     },
     0xFF, 0x80},
    {"AlphaOnlyImage",
     [] {
         // An alpha-only bitmap has no colour, hence the null space, and its single byte per pixel
         // is the coverage itself.
         return imageOf({0x40, 0xFF}, 1, 2, nullptr, kCGImageAlphaOnly);
     },
     0x40, 0xFF},
    // A grey image's values: white through, black not.
    {"GreyValues",
     [] {
         return greyImage({0xFF, 0x00}, 1, 2);
     },
     0xFF, 0x00},
    {"GreyHalf",
     [] {
         // Black comes first here, the reverse of the case above, so a mask placed upside down
         // fails in both.
         return greyImage({0x00, 0x80}, 1, 2);
     },
     0x00, 0x80},
    // Without alpha an RGB image gives its luminance (77·R + 150·G + 29·B)
    // / 256: red 19635 / 256 → 77; (0x40, 0x80, 0xC0) 29696 / 256 → 116.
    {"LuminanceOfAnRGBXImage",
     [] {
         // The fourth byte of each pixel is skipped, not alpha. Read as alpha, it would give 0xFF
         // for both pixels instead of 77 and 116.
         return imageOf({0xFF, 0, 0, 0xFF, 0x40, 0x80, 0xC0, 0xFF}, 1, 2,
                        CGColorSpaceCreateDeviceRGB(), kCGImageAlphaNoneSkipLast);
     },
     77, 116},
};

class ClipMask : public testing::TestWithParam<MaskCase> {};

TEST_P(ClipMask, GivesCoverageWithTheImagesTopRowAtTheTop) {
    Ref<CGContext> ctx = rgbaContext(1, 2);
    CGContextClipToMask(ctx, CGRectMake(0, 0, 1, 2), GetParam().mask());
    // Opaque white on an empty context leaves the coverage itself in the alpha byte, so it can be
    // compared with the table directly.
    fillAll(ctx, kWhite);
    EXPECT_EQ(pixelAt(ctx, 0, 0)[3], GetParam().top);
    EXPECT_EQ(pixelAt(ctx, 0, 1)[3], GetParam().bottom);
}

INSTANTIATE_TEST_SUITE_P(Table, ClipMask, testing::ValuesIn(kMasks), caseName<MaskCase>);

// The mask multiplies the clip in force: the left two pixels are clipped
// to, and the mask lets half through at the left, all elsewhere.
TEST(Clip, AMaskNarrowsTheClipAlreadyInForce) {
    Ref<CGContext> ctx = rgbaContext(3, 1);
    CGContextClipToRect(ctx, CGRectMake(0, 0, 2, 1));
    // Clip times mask, pixel by pixel: full × 0x80 gives half, full × 0xFF gives all, and nothing
    // × 0xFF stays nothing in the third column.
    CGContextClipToMask(ctx, CGRectMake(0, 0, 3, 1), greyImage({0x80, 0xFF, 0xFF}, 3, 1));
    fillAll(ctx, kWhite);
    // Pixels are premultiplied, so white at half coverage has 0x80 in its colour bytes as well as
    // in its alpha.
    EXPECT_EQ(pixels(ctx), (Grid{{{0x80, 0x80, 0x80, 0x80}, kWhite, kNone}}));
    // A partly covered pixel still belongs to the clip, and the mask's wider rectangle does not
    // widen the box.
    EXPECT_EQ(CGContextGetClipBoundingBox(ctx), CGRectMake(0, 0, 2, 1));
}

// Each function gets a fresh 2 × 2 context in its default space and leaves its clip, and possibly
// its transform, in force for the checks.
struct EmptyClipCase {
    const char* name;
    void (*clip)(CGContextRef);
};

// Ways to a clip that lets nothing through: a mask that is nil or placed
// where it covers no pixel, clips that do not meet, an empty path.
const EmptyClipCase kEmptyClips[] = {
    {"NilMask", [](CGContextRef c) { CGContextClipToMask(c, CGRectMake(0, 0, 2, 2), nullptr); }},
    {"MaskInAZeroWidthRectangle",
     [](CGContextRef c) {
         // The mask itself is solid white, so the empty clip comes from the rectangle alone. A
         // side of zero length also leaves no way to map a pixel back to the image, hence a case
         // for each axis.
         CGContextClipToMask(c, CGRectMake(1, 0, 0, 2), greyImage({0xFF}, 1, 1));
     }},
    {"MaskInAZeroHeightRectangle",
     [](CGContextRef c) {
         CGContextClipToMask(c, CGRectMake(0, 1, 2, 0), greyImage({0xFF}, 1, 1));
     }},
    {"MaskOutsideTheBitmap",
     [](CGContextRef c) {
         CGContextClipToMask(c, CGRectMake(5, 5, 1, 1), greyImage({0xFF}, 1, 1));
     }},
    {"RectanglesThatDoNotMeet",
     [](CGContextRef c) {
         // The two squares touch at the point (1, 1) but share no area.
         CGContextClipToRect(c, CGRectMake(0, 0, 1, 1));
         CGContextClipToRect(c, CGRectMake(1, 1, 1, 1));
     }},
    {"EmptyPath", [](CGContextRef c) { CGContextClip(c); }},
    // The bounding box is zero in any space, not the empty box moved back.
    {"OutsideInAMovedSpace",
     [](CGContextRef c) {
         // The unit square lands at (5, 5) in the bitmap's space, outside its 2 × 2 pixels. Moving
         // an empty box at the origin back through the transform would give an origin of (−5, −5),
         // not CGRectZero.
         CGContextTranslateCTM(c, 5, 5);
         CGContextClipToRect(c, CGRectMake(0, 0, 1, 1));
     }},
};

class EmptyClip : public testing::TestWithParam<EmptyClipCase> {};

TEST_P(EmptyClip, LeavesNothingPaintableAndAZeroBoundingBox) {
    Ref<CGContext> ctx = rgbaContext(2, 2);
    GetParam().clip(ctx);
    fillAll(ctx, kRed);
    EXPECT_EQ(pixels(ctx), (Grid{{kNone, kNone}, {kNone, kNone}}));
    EXPECT_EQ(CGContextGetClipBoundingBox(ctx), CGRectZero);
}

INSTANTIATE_TEST_SUITE_P(Table, EmptyClip, testing::ValuesIn(kEmptyClips), caseName<EmptyClipCase>);

TEST(Clip, OutsideTheMasksRectangleNothingIsPainted) {
    Ref<CGContext> ctx = rgbaContext(3, 1);
    // The mask is one pixel wide and placed over column 1. Columns 0 and 2 have no mask value and
    // count as zero; the white edge is not stretched over them.
    CGContextClipToMask(ctx, CGRectMake(1, 0, 1, 1), greyImage({0xFF}, 1, 1));
    fillAll(ctx, kRed);
    EXPECT_EQ(pixels(ctx), (Grid{{kNone, kRed, kNone}}));
}

TEST(Clip, AMaskFollowsTheTransform) {
    // Flipped: the mask's top row lands on the bottom row of the buffer, as
    // an image drawn in that space would.
    Ref<CGContext> ctx = rgbaContext(1, 2);
    // The flip has to come before the clip, since the mask is placed by the transform in force
    // when it is set.
    flip(ctx);
    CGContextClipToMask(ctx, CGRectMake(0, 0, 1, 2), greyImage({0xFF, 0x00}, 1, 2));
    fillAll(ctx, kRed);
    EXPECT_EQ(pixels(ctx), (Grid{{kNone}, {kRed}}));
}

TEST(Images, CreateImageIsACopyThatDescribesItsPixels) {
    Ref<CGContext> ctx = rgbaContext(2, 1);
    fillAll(ctx, kRed);
    Ref<CGImage> image = CGBitmapContextCreateImage(ctx);
    // Painted after the image was taken and before its bytes are read, so an image sharing the
    // context's buffer would show blue below.
    fillAll(ctx, kBlue);
    ASSERT_TRUE(image);
    EXPECT_EQ(CGImageGetWidth(image), 2u);
    EXPECT_EQ(CGImageGetHeight(image), 1u);
    EXPECT_EQ(CGImageGetBitsPerComponent(image), 8u);
    EXPECT_EQ(CGImageGetBitsPerPixel(image), 32u);
    EXPECT_EQ(CGImageGetBytesPerRow(image), 8u);
    EXPECT_EQ(CGImageGetAlphaInfo(image), kCGImageAlphaPremultipliedLast);
    // This compares addresses, so it relies on the device RGB space being one shared object that
    // each create call returns.
    EXPECT_EQ(CGImageGetColorSpace(image), CGColorSpaceCreateDeviceRGB().get());
    Ref<NSData> data = CGDataProviderCopyData(CGImageGetDataProvider(image));
    EXPECT_EQ(data->contents(), (Bytes{0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF}));
}

template <class T, class Retain, class Release>
void expectBalanced(T* object, Retain retain, Release release) {
    // Counts are compared with this starting value, not with a fixed number, because other owners
    // may already hold the object. The caller must keep it alive throughout.
    const uint32_t before = object->retainCount();
    EXPECT_EQ(retain(object), object);
    EXPECT_EQ(object->retainCount(), before + 1);
    release(object);
    EXPECT_EQ(object->retainCount(), before);
    // Null must pass through both functions without effect.
    EXPECT_EQ(retain(nullptr), nullptr);
    release(nullptr);
}

TEST(Ownership, RetainAndReleaseBalanceForEveryType) {
    // The temporary Ref lives until the end of the full statement, so the raw pointer stays valid
    // during the call. The lines below depend on the same rule.
    expectBalanced(fourColours().get(), CGImageRetain, CGImageRelease);
    expectBalanced(CGPathCreateMutable().get(), CGPathRetain, CGPathRelease);
    expectBalanced(rgbaContext(1, 1).get(), CGContextRetain, CGContextRelease);
    expectBalanced(CGColorSpaceCreatePattern(nullptr).get(), CGColorSpaceRetain,
                   CGColorSpaceRelease);
    // One grey component followed by alpha: a colour takes one value more than its space has
    // components.
    const CGFloat grey[] = {0.5, 1};
    expectBalanced(CGColorCreate(CGColorSpaceCreateDeviceGray(), grey).get(), CGColorRetain,
                   CGColorRelease);
}

TEST(MaskingColors, AnImageWithAlphaCannotBeMasked) {
    // A minimum and a maximum for each component, open to every value, so that only the image's
    // alpha can be the reason for refusal.
    const CGFloat ranges[] = {0, 255, 0, 255, 0, 255};
    EXPECT_FALSE(CGImageCreateWithMaskingColors(fourColours(), ranges));
    EXPECT_FALSE(
        CGImageCreateWithMaskingColors(imageOf({0x80}, 1, 1, nullptr, kCGImageAlphaOnly), ranges));
}

TEST(MaskingColors, PixelsInsideEveryRangeBecomeTransparent) {
    // Red, near-red, blue in an image without alpha.
    Ref<CGImage> image = imageOf({0xFF, 0, 0, 0xFF, 0xF0, 0x10, 0, 0xFF, 0, 0, 0xFF, 0xFF}, 3, 1,
                                 CGColorSpaceCreateDeviceRGB(), kCGImageAlphaNoneSkipLast);
    // Pairs for red, green and blue, both ends included. (0xFF, 0, 0) and (0xF0, 0x10, 0) fit all
    // three and become zeros; (0, 0, 0xFF) misses the red and blue ranges and stays, now with
    // alpha 0xFF.
    const CGFloat reds[] = {0xE0, 0xFF, 0, 0x20, 0, 0};
    Ref<CGImage> masked = CGImageCreateWithMaskingColors(image, reds);
    ASSERT_TRUE(masked);
    EXPECT_EQ(CGImageGetAlphaInfo(masked), kCGImageAlphaPremultipliedLast);
    EXPECT_EQ(CGDataProviderCopyData(CGImageGetDataProvider(masked))->contents(),
              (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}));
    // Grey has a single pair: 0x08 falls within it and 0x80 does not. The result is RGBA too, so
    // the kept grey is repeated in three bytes and followed by full alpha.
    const CGFloat darks[] = {0, 0x10};
    Ref<CGImage> grey = CGImageCreateWithMaskingColors(greyImage({0x08, 0x80}, 2, 1), darks);
    EXPECT_EQ(CGDataProviderCopyData(CGImageGetDataProvider(grey))->contents(),
              (Bytes{0, 0, 0, 0, 0x80, 0x80, 0x80, 0xFF}));
}

TEST(DrawImage, LandsUprightInTheDefaultSpace) {
    Ref<CGContext> ctx = rgbaContext(2, 2);
    CGContextDrawImage(ctx, CGRectMake(0, 0, 2, 2), fourColours());
    EXPECT_EQ(pixels(ctx), (Grid{{kRed, kGreen}, {kBlue, kWhite}}));
}

TEST(DrawImage, AFlippedSpaceTurnsItUpsideDown) {
    Ref<CGContext> ctx = rgbaContext(2, 2);
    flip(ctx);
    CGContextDrawImage(ctx, CGRectMake(0, 0, 2, 2), fourColours());
    // The rows change places but the columns do not: the image is mirrored, not turned.
    EXPECT_EQ(pixels(ctx), (Grid{{kBlue, kWhite}, {kRed, kGreen}}));
}

TEST(DrawImage, ScalesIntoTheRectangleAndLeavesTheRestAlone) {
    Ref<CGContext> ctx = rgbaContext(4, 4);
    // Smoothing would mix neighbouring colours at the enlarged edges, and the exact comparisons
    // would fail.
    CGContextSetInterpolationQuality(ctx, kCGInterpolationNone);
    // With y up, the rectangle from (2, 2) to (4, 4) covers columns 2 and 3 of buffer rows 0 and
    // 1, so pixel (3, 1) is the image's lower right, white.
    CGContextDrawImage(ctx, CGRectMake(2, 2, 2, 2), fourColours()); // upper-right quarter
    EXPECT_EQ(pixelAt(ctx, 2, 0), kRed);
    EXPECT_EQ(pixelAt(ctx, 3, 1), kWhite);
    EXPECT_EQ(pixelAt(ctx, 0, 3), kNone);
    Ref<CGContext> big = rgbaContext(4, 4);
    CGContextSetInterpolationQuality(big, kCGInterpolationNone);
    CGContextDrawImage(big, CGRectMake(0, 0, 4, 4), fourColours());
    // Each source pixel becomes a 2 × 2 block, so halving column and row finds its source: (1, 1)
    // comes from (0, 0), red, and (2, 2) from (1, 1), white. Naming the tuple type once is enough
    // for the whole list.
    for (auto [col, row, colour] : {std::tuple{0, 0, kRed},
                                    {1, 1, kRed},
                                    {3, 0, kGreen},
                                    {0, 3, kBlue},
                                    {3, 3, kWhite},
                                    {2, 2, kWhite}}) {
        EXPECT_EQ(pixelAt(big, col, row), colour) << col << "," << row;
    }
}

TEST(DrawImage, AlphaScalesTheImageEvenWhenCopying) {
    Ref<CGContext> ctx = rgbaContext(1, 1);
    fillAll(ctx, kBlue);
    // Set after the blue fill, which must stay opaque. Copy then replaces the blue with the image
    // at half strength: 255 × 0.5 rounds to 0x80 in red and alpha, and no blue is left.
    CGContextSetAlpha(ctx, 0.5);
    CGContextSetBlendMode(ctx, kCGBlendModeCopy);
    CGContextDrawImage(ctx, CGRectMake(0, 0, 1, 1),
                       imageOf({0xFF, 0, 0, 0xFF}, 1, 1, CGColorSpaceCreateDeviceRGB(),
                               kCGImageAlphaPremultipliedLast));
    EXPECT_EQ(pixelAt(ctx, 0, 0), (Bytes{0x80, 0, 0, 0x80}));
}

TEST(DrawImage, BlendsOverWhatIsThereWithTheAlphaAndClip) {
    Ref<CGContext> ctx = rgbaContext(2, 1);
    fillAll(ctx, kBlue);
    CGContextSetAlpha(ctx, 0.5);
    CGContextClipToRect(ctx, CGRectMake(0, 0, 1, 1));
    // The image covers both pixels, so the clip alone keeps the second one blue. In the first, red
    // gives 0x80 and the blue beneath keeps 255 − 128 = 0x7F, which brings alpha back to 0xFF.
    CGContextDrawImage(ctx, CGRectMake(0, 0, 2, 1),
                       imageOf({0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF}, 2, 1,
                               CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedLast));
    EXPECT_EQ(pixelAt(ctx, 0, 0), (Bytes{0x80, 0, 0x7F, 0xFF}));
    EXPECT_EQ(pixelAt(ctx, 1, 0), kBlue);
}

TEST(DrawImage, IntoAGreyContextTakesLuminance) {
    // Null data and a row length of 0 leave the buffer and its layout to the context.
    Ref<CGContext> ctx = CGBitmapContextCreate(nullptr, 2, 2, 8, 0, CGColorSpaceCreateDeviceGray(),
                                               kCGImageAlphaNone);
    // The weights add up to 256, so white stays at 255. The others are rounded to nearest: 150 ×
    // 255 / 256 is 149.4 and gives 149, 29 × 255 / 256 is 28.9 and gives 29.
    CGContextDrawImage(ctx, CGRectMake(0, 0, 2, 2), fourColours());
    // (77, 150, 29) / 256 of 255: red 77, green 149, blue 29, white 255.
    EXPECT_EQ(pixels(ctx), (Grid{{{77}, {149}}, {{29}, {255}}}));
}

TEST(CairoAccess, DrawsInTheCurrentSpaceThroughTheClipOnFlush) {
    Ref<CGContext> ctx = rgbaContext(2, 2);
    flip(ctx);
    CGContextClipToRect(ctx, CGRectMake(0, 0, 1, 2));
    {
        // Built after the flip and the clip, as both are meant to apply to it. The enclosing
        // braces matter: the red below reaches the context only when the layer is destroyed.
        cg::ContextCairo layer(ctx);
        cairo_t* cr = layer.cairo();
        cairo_set_source_rgba(cr, 0, 1, 0, 1);
        // Two pixels wide on purpose, so that the one-column clip has something to cut off at (1,
        // 0).
        cairo_rectangle(cr, 0, 0, 2, 1); // the top row
        cairo_fill(cr);
        EXPECT_EQ(pixelAt(ctx, 0, 0), kNone); // not before the flush
        layer.flush();
        EXPECT_EQ(pixelAt(ctx, 0, 0), kGreen);
        cairo_set_source_rgba(cr, 1, 0, 0, 1);
        cairo_rectangle(cr, 0, 1, 2, 1);
        cairo_fill(cr);
    }
    EXPECT_EQ(pixelAt(ctx, 1, 0), kNone);  // clipped
    EXPECT_EQ(pixelAt(ctx, 0, 1), kRed);   // flushed by the destructor
    EXPECT_EQ(pixelAt(ctx, 0, 0), kGreen); // the first flush is not painted twice
}

TEST(CairoAccess, OnlyWhatCairoPaintedTakesPartWhateverTheBlendMode) {
    Ref<CGContext> ctx = rgbaContext(2, 1);
    fillAll(ctx, kBlue);
    // Mode and alpha are set after the background is painted, so they affect only what comes from
    // the layer.
    CGContextSetBlendMode(ctx, kCGBlendModeCopy);
    CGContextSetAlpha(ctx, 0.5);
    {
        cg::ContextCairo layer(ctx);
        cairo_set_source_rgba(layer.cairo(), 1, 0, 0, 1);
        // Only the left pixel is drawn. Copying the whole layer would replace the right one with
        // transparency, so blue surviving there shows that untouched pixels are left out.
        cairo_rectangle(layer.cairo(), 0, 0, 1, 1);
        cairo_fill(layer.cairo());
    }
    // Copy: the painted pixel becomes the red at half alpha.
    EXPECT_EQ(pixelAt(ctx, 0, 0), (Bytes{0x80, 0, 0, 0x80}));
    EXPECT_EQ(pixelAt(ctx, 1, 0), kBlue);
}

} // namespace
