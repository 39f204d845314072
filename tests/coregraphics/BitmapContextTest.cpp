// Bitmap contexts: the bytes each layout holds after drawing, where the
// default coordinate system puts things, the transform, the graphics state
// and the blend modes, checked against pixels worked out by hand.
#include "../support/CaseNames.h"
#include "Pixels.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace {

using cgtest::Bytes;
using cgtest::kNone;
using cgtest::kRed;
using cgtest::Grid;
using cgtest::pixelAt;
using cgtest::pixels;
using cgtest::rgbaContext;
using testsupport::caseName;
using testsupport::PrintTo;

struct LayoutCase {
    const char* name;
    bool grey; // device grey space, else RGB; ignored when alphaOnly
    bool alphaOnly;
    CGBitmapInfo info;
    Bytes afterHalfRed; // one pixel after filling (1, 0, 0, 0.5) over a zeroed buffer
};

const LayoutCase kLayouts[] = {
    {"RGBAPremultipliedLastDefaultOrder",
     false,
     false,
     kCGImageAlphaPremultipliedLast,
     {0x80, 0x00, 0x00, 0x80}},
    {"RGBAPremultipliedLastBigEndian",
     false,
     false,
     kCGImageAlphaPremultipliedLast | kCGBitmapByteOrder32Big,
     {0x80, 0x00, 0x00, 0x80}},
    {"ARGBPremultipliedFirstBigEndian",
     false,
     false,
     kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Big,
     {0x80, 0x80, 0x00, 0x00}},
    // No alpha: the zeroed pixel is opaque black under the half red.
    {"RGBNoneSkipLast", false, false, kCGImageAlphaNoneSkipLast, {0x80, 0x00, 0x00, 0xFF}},
    {"AlphaOnly", false, true, kCGImageAlphaOnly, {0x80}},
    // Red's luminance 77/256 at half alpha over black: round(0.30078 · 0.5 · 255) = 38.
    {"DeviceGrey", true, false, kCGImageAlphaNone, {0x26}},
};

class Layouts : public testing::TestWithParam<LayoutCase> {
protected:
    Ref<CGContext> make(size_t width, size_t height, void* data = nullptr, size_t bpr = 0) {
        const LayoutCase& c = GetParam();
        Ref<CGColorSpace> space = c.alphaOnly ? nullptr
                                  : c.grey    ? CGColorSpaceCreateDeviceGray()
                                              : CGColorSpaceCreateDeviceRGB();
        return CGBitmapContextCreate(data, width, height, 8, bpr, space, c.info);
    }
};

TEST_P(Layouts, HalfTransparentRedLandsAsTheLayoutsBytes) {
    Ref<CGContext> ctx = make(1, 1);
    ASSERT_TRUE(ctx);
    CGContextSetRGBFillColor(ctx, 1, 0, 0, 0.5);
    CGContextFillRect(ctx, CGRectMake(0, 0, 1, 1));
    EXPECT_EQ(pixelAt(ctx, 0, 0), GetParam().afterHalfRed);
    EXPECT_EQ(CGBitmapContextGetBitmapInfo(ctx) & kCGBitmapAlphaInfoMask,
              GetParam().info & kCGBitmapAlphaInfoMask);
}

// Rows of 3 pixels of one byte are not 4-byte aligned, and a caller's
// buffer may start anywhere: drawing must still land in place, leaving the
// padding and the neighbours alone.
TEST_P(Layouts, ACallersUnalignedBufferIsDrawnInPlace) {
    const size_t bpp = GetParam().afterHalfRed.size();
    const size_t bpr = 3 * bpp + 1;
    std::vector<uint8_t> storage(1 + bpr * 2, 0xEE);
    std::fill(storage.begin() + 1, storage.end(), 0);
    storage[1 + 3 * bpp] = 0xEE; // padding of row 0
    Ref<CGContext> ctx = make(3, 2, storage.data() + 1, bpr);
    ASSERT_TRUE(ctx);
    EXPECT_EQ(CGBitmapContextGetData(ctx), storage.data() + 1);
    CGContextSetRGBFillColor(ctx, 1, 0, 0, 0.5);
    CGContextFillRect(ctx, CGRectMake(1, 1, 1, 1)); // middle column, top row
    EXPECT_EQ(pixelAt(ctx, 1, 0), GetParam().afterHalfRed);
    EXPECT_EQ(storage[0], 0xEE);
    EXPECT_EQ(storage[1 + 3 * bpp], 0xEE);
    const Bytes untouched = GetParam().alphaOnly || GetParam().grey ? Bytes{0}
                            : GetParam().info == kCGImageAlphaNoneSkipLast
                                ? Bytes{0, 0, 0, 0} // a pixel never drawn keeps its bytes
                                : Bytes(bpp, 0);
    EXPECT_EQ(pixelAt(ctx, 0, 0), untouched);
    EXPECT_EQ(pixelAt(ctx, 1, 1), untouched);
}

INSTANTIATE_TEST_SUITE_P(Table, Layouts, testing::ValuesIn(kLayouts), caseName<LayoutCase>);

struct RefusalCase {
    const char* name;
    size_t width, height, bitsPerComponent, bytesPerRow;
    int space; // 0 nil, 1 RGB, 2 grey
    CGBitmapInfo info;
};

const RefusalCase kRefusals[] = {
    {"SixteenBitsPerComponent", 4, 4, 16, 0, 1, kCGImageAlphaPremultipliedLast},
    {"LittleEndianWords", 4, 4, 8, 0, 1,
     kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little},
    {"StraightAlpha", 4, 4, 8, 0, 1, kCGImageAlphaLast},
    {"AlphaOnlyWithASpace", 4, 4, 8, 0, 1, kCGImageAlphaOnly},
    {"RGBWithoutASpace", 4, 4, 8, 0, 0, kCGImageAlphaPremultipliedLast},
    {"GreyWithAlpha", 4, 4, 8, 0, 2, kCGImageAlphaPremultipliedLast},
    {"FloatComponents", 4, 4, 8, 0, 1, kCGImageAlphaPremultipliedLast | kCGBitmapFloatComponents},
    {"RowsTooShort", 4, 4, 8, 15, 1, kCGImageAlphaPremultipliedLast},
    {"NoWidth", 0, 4, 8, 0, 1, kCGImageAlphaPremultipliedLast},
    {"NoHeight", 4, 0, 8, 0, 1, kCGImageAlphaPremultipliedLast},
    {"TooWide", 16385, 1, 8, 0, 1, kCGImageAlphaPremultipliedLast},
    {"TooManyBytes", 16384, 16384, 8, 0, 1, kCGImageAlphaPremultipliedLast},
};

class Refusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, AnswerNil) {
    const RefusalCase& c = GetParam();
    Ref<CGColorSpace> space = c.space == 1   ? CGColorSpaceCreateDeviceRGB()
                              : c.space == 2 ? CGColorSpaceCreateDeviceGray()
                                             : nullptr;
    EXPECT_FALSE(CGBitmapContextCreate(nullptr, c.width, c.height, c.bitsPerComponent,
                                       c.bytesPerRow, space, c.info));
}

INSTANTIATE_TEST_SUITE_P(Table, Refusals, testing::ValuesIn(kRefusals), caseName<RefusalCase>);

TEST(BitmapContext, DescribesItself) {
    Ref<CGContext> ctx = rgbaContext(3, 2);
    EXPECT_EQ(CGBitmapContextGetWidth(ctx), 3u);
    EXPECT_EQ(CGBitmapContextGetHeight(ctx), 2u);
    EXPECT_EQ(CGBitmapContextGetBitsPerComponent(ctx), 8u);
    EXPECT_EQ(CGBitmapContextGetBitsPerPixel(ctx), 32u);
    EXPECT_EQ(CGBitmapContextGetBytesPerRow(ctx), 12u);
    EXPECT_EQ(CGBitmapContextGetAlphaInfo(ctx), kCGImageAlphaPremultipliedLast);
    EXPECT_EQ(CGBitmapContextGetColorSpace(ctx), CGColorSpaceCreateDeviceRGB().get());
    EXPECT_EQ(pixelAt(ctx, 2, 1), (Bytes{0, 0, 0, 0})); // its own buffer starts zeroed
    EXPECT_EQ(CGBitmapContextGetData(nullptr), nullptr);
}


TEST(Coordinates, TheOriginIsTheBottomLeftPixelWhichIsTheLastBufferRow) {
    Ref<CGContext> ctx = rgbaContext(2, 2);
    CGContextSetRGBFillColor(ctx, 1, 0, 0, 1);
    CGContextFillRect(ctx, CGRectMake(0, 0, 1, 1));
    EXPECT_EQ(pixels(ctx), (Grid{{kNone, kNone}, {kRed, kNone}}));
}

struct CTMCase {
    const char* name;
    void (*apply)(CGContextRef);
    CGAffineTransform ctm;
    std::vector<std::pair<int, int>> red; // (column, buffer row) after filling (0, 0, 1, 1)
};

const CTMCase kCTMs[] = {
    {"TranslateMovesRight",
     [](CGContextRef c) { CGContextTranslateCTM(c, 1, 0); },
     {1, 0, 0, 1, 1, 0},
     {{1, 2}}},
    {"TranslateMovesUp",
     [](CGContextRef c) { CGContextTranslateCTM(c, 0, 2); },
     {1, 0, 0, 1, 0, 2},
     {{0, 0}}},
    {"ScaleWidens",
     [](CGContextRef c) { CGContextScaleCTM(c, 3, 1); },
     {3, 0, 0, 1, 0, 0},
     {{0, 2}, {1, 2}, {2, 2}}},
    // Scaling after translating scales about the moved origin.
    {"TranslateThenScale",
     [](CGContextRef c) {
         CGContextTranslateCTM(c, 1, 1);
         CGContextScaleCTM(c, 2, 2);
     },
     {2, 0, 0, 2, 1, 1},
     {{1, 0}, {2, 0}, {1, 1}, {2, 1}}},
    // The UIKit flip: y runs down from the top.
    {"Flip",
     [](CGContextRef c) {
         CGContextTranslateCTM(c, 0, 3);
         CGContextScaleCTM(c, 1, -1);
     },
     {1, 0, 0, -1, 0, 3},
     {{0, 0}}},
    {"ConcatAppliesBeforeTheCurrent",
     [](CGContextRef c) {
         CGContextTranslateCTM(c, 2, 0);
         CGContextConcatCTM(c, CGAffineTransformMakeTranslation(0, 1));
     },
     {1, 0, 0, 1, 2, 1},
     {{2, 1}}},
};

class CTM : public testing::TestWithParam<CTMCase> {};

TEST_P(CTM, PlacesTheUnitSquare) {
    Ref<CGContext> ctx = rgbaContext(3, 3);
    GetParam().apply(ctx);
    EXPECT_EQ(CGContextGetCTM(ctx), GetParam().ctm);
    CGContextSetRGBFillColor(ctx, 1, 0, 0, 1);
    CGContextFillRect(ctx, CGRectMake(0, 0, 1, 1));
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const bool red = std::find(GetParam().red.begin(), GetParam().red.end(),
                                       std::pair{col, row}) != GetParam().red.end();
            EXPECT_EQ(pixelAt(ctx, col, row), red ? kRed : kNone) << col << "," << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CTM, testing::ValuesIn(kCTMs), caseName<CTMCase>);

TEST(AffineTransform, ConcatAppliesTheFirstFirstAndInvertUndoes) {
    const CGAffineTransform scale = CGAffineTransformMakeScale(2, -2);
    const CGAffineTransform move = CGAffineTransformMakeTranslation(0, 20);
    // Scale first, then move: (1, 1) → (2, −2) → (2, 18).
    EXPECT_EQ(CGPointApplyAffineTransform({1, 1}, CGAffineTransformConcat(scale, move)),
              CGPointMake(2, 18));
    EXPECT_EQ(CGAffineTransformScale(move, 2, -2), CGAffineTransformConcat(scale, move));
    const CGAffineTransform t = CGAffineTransformMake(2, 1, -1, 3, 5, -7);
    EXPECT_TRUE(
        CGAffineTransformIsIdentity(CGAffineTransformConcat(t, CGAffineTransformInvert(t))));
    const CGAffineTransform flat = CGAffineTransformMakeScale(0, 1);
    EXPECT_EQ(CGAffineTransformInvert(flat), flat); // not invertible: unchanged
}

TEST(GraphicsState, RestoreBringsBackTransformColourAlphaBlendAndClip) {
    Ref<CGContext> ctx = rgbaContext(2, 1);
    CGContextSetRGBFillColor(ctx, 1, 0, 0, 1);
    CGContextSaveGState(ctx);
    CGContextTranslateCTM(ctx, 1, 0);
    CGContextSetRGBFillColor(ctx, 0, 0, 1, 1);
    CGContextSetAlpha(ctx, 0.5);
    CGContextSetBlendMode(ctx, kCGBlendModeClear);
    CGContextClipToRect(ctx, CGRectMake(5, 5, 1, 1));
    CGContextRestoreGState(ctx);
    CGContextRestoreGState(ctx); // unbalanced: nothing happens
    EXPECT_EQ(CGContextGetCTM(ctx), CGAffineTransformIdentity);
    CGContextFillRect(ctx, CGRectMake(0, 0, 2, 1));
    EXPECT_EQ(pixelAt(ctx, 0, 0), kRed);
    EXPECT_EQ(pixelAt(ctx, 1, 0), kRed);
}

TEST(GraphicsState, ThePathIsNotPartOfTheState) {
    Ref<CGContext> ctx = rgbaContext(1, 1);
    CGContextAddRect(ctx, CGRectMake(0, 0, 1, 1));
    CGContextSaveGState(ctx);
    CGContextRestoreGState(ctx);
    EXPECT_FALSE(CGContextIsPathEmpty(ctx));
    CGContextSetRGBFillColor(ctx, 1, 0, 0, 1);
    CGContextFillPath(ctx);
    EXPECT_EQ(pixelAt(ctx, 0, 0), kRed);
    EXPECT_TRUE(CGContextIsPathEmpty(ctx)); // filling consumed it
}

TEST(FillColour, ComesFromColoursOfEitherModelAndFromTheFillSpace) {
    Ref<CGContext> ctx = rgbaContext(3, 1);
    const CGFloat grey[] = {0.2, 1};
    CGContextSetFillColorWithColor(ctx, CGColorCreate(CGColorSpaceCreateDeviceGray(), grey));
    CGContextFillRect(ctx, CGRectMake(0, 0, 1, 1));
    const CGFloat blue[] = {0, 0, 1, 1};
    CGContextSetFillColorWithColor(ctx, CGColorCreate(CGColorSpaceCreateDeviceRGB(), blue));
    CGContextFillRect(ctx, CGRectMake(1, 0, 1, 1));
    CGContextSetFillColorSpace(ctx, CGColorSpaceCreateDeviceRGB()); // back to opaque black
    CGContextFillRect(ctx, CGRectMake(2, 0, 1, 1));
    EXPECT_EQ(pixelAt(ctx, 0, 0), (Bytes{51, 51, 51, 255}));
    EXPECT_EQ(pixelAt(ctx, 1, 0), (Bytes{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(ctx, 2, 0), (Bytes{0, 0, 0, 255}));
}

TEST(FillColour, GlobalAlphaMultipliesTheColour) {
    Ref<CGContext> ctx = rgbaContext(1, 1);
    CGContextSetAlpha(ctx, 0.5);
    CGContextSetRGBFillColor(ctx, 0, 1, 0, 1);
    CGContextFillRect(ctx, CGRectMake(0, 0, 1, 1));
    EXPECT_EQ(pixelAt(ctx, 0, 0), (Bytes{0, 0x80, 0, 0x80}));
}

struct BlendCase {
    const char* name;
    CGBlendMode mode;
    Bytes painted; // half red (0x80 0 0 0x80 premultiplied) over opaque blue
};

const BlendCase kBlends[] = {
    // S + D·(1 − Sa): blue keeps 255 · 127/255.
    {"Normal", kCGBlendModeNormal, {0x80, 0x00, 0x7F, 0xFF}},
    {"Copy", kCGBlendModeCopy, {0x80, 0x00, 0x00, 0x80}},
    {"Clear", kCGBlendModeClear, {0x00, 0x00, 0x00, 0x00}},
    {"SourceIn", kCGBlendModeSourceIn, {0x80, 0x00, 0x00, 0x80}},
    {"SourceOut", kCGBlendModeSourceOut, {0x00, 0x00, 0x00, 0x00}},
    {"SourceAtop", kCGBlendModeSourceAtop, {0x80, 0x00, 0x7F, 0xFF}},
    {"DestinationOver", kCGBlendModeDestinationOver, {0x00, 0x00, 0xFF, 0xFF}},
    {"DestinationIn", kCGBlendModeDestinationIn, {0x00, 0x00, 0x80, 0x80}},
    {"DestinationOut", kCGBlendModeDestinationOut, {0x00, 0x00, 0x7F, 0x7F}},
    {"PlusLighter", kCGBlendModePlusLighter, {0x80, 0x00, 0xFF, 0xFF}},
};

class Blend : public testing::TestWithParam<BlendCase> {};

// The fill covers the left pixel only: whatever the mode, the right pixel,
// outside the shape, keeps its blue.
TEST_P(Blend, ChangesOnlyThePaintedPixels) {
    Ref<CGContext> ctx = rgbaContext(2, 1);
    CGContextSetRGBFillColor(ctx, 0, 0, 1, 1);
    CGContextFillRect(ctx, CGRectMake(0, 0, 2, 1));
    CGContextSetBlendMode(ctx, GetParam().mode);
    CGContextSetRGBFillColor(ctx, 1, 0, 0, 0.5);
    CGContextFillRect(ctx, CGRectMake(0, 0, 1, 1));
    EXPECT_EQ(pixelAt(ctx, 0, 0), GetParam().painted);
    EXPECT_EQ(pixelAt(ctx, 1, 0), (Bytes{0, 0, 0xFF, 0xFF}));
}

INSTANTIATE_TEST_SUITE_P(Table, Blend, testing::ValuesIn(kBlends), caseName<BlendCase>);

// The same within the shape's own bounds: where the clip (or the shape's
// outline) leaves no coverage, even copy and clear change nothing.
TEST_P(Blend, ChangesNothingWhereTheClipLeavesNoCoverage) {
    Ref<CGContext> ctx = rgbaContext(2, 1);
    CGContextSetRGBFillColor(ctx, 0, 0, 1, 1);
    CGContextFillRect(ctx, CGRectMake(0, 0, 2, 1));
    CGContextClipToRect(ctx, CGRectMake(0, 0, 1, 1));
    CGContextSetBlendMode(ctx, GetParam().mode);
    CGContextSetRGBFillColor(ctx, 1, 0, 0, 0.5);
    CGContextFillRect(ctx, CGRectMake(0, 0, 2, 1));
    EXPECT_EQ(pixelAt(ctx, 0, 0), GetParam().painted);
    EXPECT_EQ(pixelAt(ctx, 1, 0), (Bytes{0, 0, 0xFF, 0xFF}));
}

// The separable and non-separable modes, by the W3C's compositing formulas
// (Compositing and Blending Level 1): over an opaque backdrop Cb a source
// Cs of alpha as gives (1 − as)·Cb + as·B(Cb, Cs), opaque. The colours are
// chosen so that no two modes agree: backdrop (60, 130, 100), source
// (215, 15, 140), whose channels fall on both sides of each mode's branches
// (overlay and hard light at 0.5, soft light's backdrop at 0.25), and
// worked out in floating point and rounded. The half-alpha source is the
// premultiplied (108, 8, 70, 128) the fill colour makes. pixman computes in
// 8 bits, so each channel may differ from the exact value by one.
//
//   Multiply    Cb·Cs                       60·215/255 = 50.6
//   Screen      Cb + Cs − Cb·Cs
//   Overlay     HardLight with Cb and Cs swapped
//   Darken      min(Cb, Cs)          Lighten     max(Cb, Cs)
//   ColorDodge  min(1, Cb/(1 − Cs))  ColorBurn   1 − min(1, (1 − Cb)/Cs)
//   SoftLight   Cs ≤ ½: Cb − (1 − 2Cs)·Cb·(1 − Cb);
//               else Cb + (2Cs − 1)·(D(Cb) − Cb), D = ((16Cb − 12)Cb + 4)Cb
//               for Cb ≤ ¼, else √Cb
//   HardLight   Cs ≤ ½: Cb·2Cs; else Screen(Cb, 2Cs − 1)
//   Difference  |Cb − Cs|            Exclusion   Cb + Cs − 2·Cb·Cs
//   Hue         SetLum(SetSat(Cs, Sat(Cb)), Lum(Cb))
//   Saturation  SetLum(SetSat(Cb, Sat(Cs)), Lum(Cb))
//   Color       SetLum(Cs, Lum(Cb))  Luminosity  SetLum(Cb, Lum(Cs))
//   with Lum = 0.3R + 0.59G + 0.11B, Sat = max − min, SetLum clipping
//   into 0...1 around the luminance.
struct MixCase {
    const char* name;
    CGBlendMode mode;
    Bytes opaque; // the opaque source, RGB
    Bytes half;   // the source at half alpha, RGB
};

const MixCase kMixes[] = {
    {"Multiply", kCGBlendModeMultiply, {51, 8, 55}, {55, 69, 77}},
    {"Screen", kCGBlendModeScreen, {224, 137, 185}, {143, 134, 143}},
    {"Overlay", kCGBlendModeOverlay, {101, 20, 110}, {81, 75, 105}},
    {"Darken", kCGBlendModeDarken, {60, 15, 100}, {60, 73, 100}},
    {"Lighten", kCGBlendModeLighten, {215, 130, 140}, {138, 130, 120}},
    {"ColorDodge", kCGBlendModeColorDodge, {255, 138, 222}, {158, 134, 161}},
    {"ColorBurn", kCGBlendModeColorBurn, {24, 0, 0}, {42, 65, 50}},
    {"SoftLight", kCGBlendModeSoftLight, {104, 74, 106}, {82, 102, 103}},
    {"HardLight", kCGBlendModeHardLight, {194, 15, 115}, {127, 73, 107}},
    {"Difference", kCGBlendModeDifference, {155, 115, 40}, {108, 122, 70}},
    {"Exclusion", kCGBlendModeExclusion, {174, 130, 130}, {117, 130, 115}},
    {"Hue", kCGBlendModeHue, {150, 80, 124}, {105, 105, 112}},
    {"Saturation", kCGBlendModeSaturation, {0, 162, 93}, {30, 146, 96}},
    {"Color", kCGBlendModeColor, {232, 32, 157}, {146, 81, 128}},
    {"Luminosity", kCGBlendModeLuminosity, {43, 113, 83}, {52, 122, 92}},
};

testing::AssertionResult opaqueWithin1(const Bytes& pixel, const Bytes& rgb) {
    bool near = pixel[3] == 0xFF;
    for (size_t i = 0; i < 3; ++i) {
        near = near && std::abs(int{pixel[i]} - int{rgb[i]}) <= 1;
    }
    if (near) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "got " << testing::PrintToString(pixel) << ", want about "
                                       << testing::PrintToString(rgb) << " opaque";
}

class BlendMix : public testing::TestWithParam<MixCase> {};

TEST_P(BlendMix, GivesTheFormulasColourOverAnOpaqueBackdrop) {
    Ref<CGContext> ctx = rgbaContext(3, 1);
    CGContextSetRGBFillColor(ctx, 60 / 255.0, 130 / 255.0, 100 / 255.0, 1);
    CGContextFillRect(ctx, CGRectMake(0, 0, 3, 1));
    CGContextSetBlendMode(ctx, GetParam().mode);
    CGContextSetRGBFillColor(ctx, 215 / 255.0, 15 / 255.0, 140 / 255.0, 1);
    CGContextFillRect(ctx, CGRectMake(0, 0, 1, 1));
    CGContextSetRGBFillColor(ctx, 215 / 255.0, 15 / 255.0, 140 / 255.0, 0.5);
    CGContextFillRect(ctx, CGRectMake(1, 0, 1, 1));
    EXPECT_TRUE(opaqueWithin1(pixelAt(ctx, 0, 0), GetParam().opaque));
    EXPECT_TRUE(opaqueWithin1(pixelAt(ctx, 1, 0), GetParam().half));
    EXPECT_EQ(pixelAt(ctx, 2, 0), (Bytes{60, 130, 100, 0xFF}));
}

INSTANTIATE_TEST_SUITE_P(Table, BlendMix, testing::ValuesIn(kMixes), caseName<MixCase>);

struct UnheldModeCase {
    const char* name;
    int32_t mode;
};

// Not held: the mode set before stays in force.
const UnheldModeCase kUnheldModes[] = {
    {"PlusDarker", kCGBlendModePlusDarker},
    {"OnePastPlusLighter", kCGBlendModePlusLighter + 1},
    {"Negative", -1},
    {"FarOutside", 99},
};

class UnheldBlendMode : public testing::TestWithParam<UnheldModeCase> {};

// Multiply set, then the unheld mode: painting still multiplies, which
// neither normal compositing nor any other mode would give here.
TEST_P(UnheldBlendMode, LeavesTheModeInForce) {
    Ref<CGContext> ctx = rgbaContext(1, 1);
    CGContextSetRGBFillColor(ctx, 60 / 255.0, 130 / 255.0, 100 / 255.0, 1);
    CGContextFillRect(ctx, CGRectMake(0, 0, 1, 1));
    CGContextSetBlendMode(ctx, kCGBlendModeMultiply);
    CGContextSetBlendMode(ctx, static_cast<CGBlendMode>(GetParam().mode));
    CGContextSetRGBFillColor(ctx, 215 / 255.0, 15 / 255.0, 140 / 255.0, 1);
    CGContextFillRect(ctx, CGRectMake(0, 0, 1, 1));
    EXPECT_TRUE(opaqueWithin1(pixelAt(ctx, 0, 0), kMixes[0].opaque));
}

INSTANTIATE_TEST_SUITE_P(Table, UnheldBlendMode, testing::ValuesIn(kUnheldModes),
                         caseName<UnheldModeCase>);

TEST(Blend, NormalIsZeroAndAModeNotHeldIsIgnored) {
    EXPECT_EQ(kCGBlendModeNormal, 0);
    EXPECT_EQ(kCGBlendModeCopy, 17);
    Ref<CGContext> ctx = rgbaContext(1, 1);
    CGContextSetBlendMode(ctx, kCGBlendModeCopy);
    CGContextSetBlendMode(ctx, static_cast<CGBlendMode>(99));
    CGContextSetRGBFillColor(ctx, 1, 0, 0, 0.5);
    CGContextFillRect(ctx, CGRectMake(0, 0, 1, 1));
    CGContextFillRect(ctx, CGRectMake(0, 0, 1, 1)); // still copy: the same bytes again
    EXPECT_EQ(pixelAt(ctx, 0, 0), (Bytes{0x80, 0, 0, 0x80}));
}

TEST(ClearRect, ClearsThroughTheClipWhateverTheModeAndAlpha) {
    Ref<CGContext> ctx = rgbaContext(3, 1);
    CGContextSetRGBFillColor(ctx, 1, 0, 0, 1);
    CGContextFillRect(ctx, CGRectMake(0, 0, 3, 1));
    CGContextSetAlpha(ctx, 0.25);
    CGContextSetBlendMode(ctx, kCGBlendModeDestinationOver);
    CGContextClipToRect(ctx, CGRectMake(1, 0, 2, 1));
    CGContextClearRect(ctx, CGRectMake(0, 0, 2, 1));
    EXPECT_EQ(pixelAt(ctx, 0, 0), kRed); // outside the clip
    EXPECT_EQ(pixelAt(ctx, 1, 0), kNone);
    EXPECT_EQ(pixelAt(ctx, 2, 0), kRed); // outside the rectangle
}

// A 20 × 20 rounded rectangle of radius 8 built from tangent arcs, as
// UIKit's rounded paths are. Pixel centres more than a pixel outside the
// corner circle are empty; those well inside it, and the straight edges,
// are fully covered.
TEST(Paths, ArcToPointRoundsTheCorners) {
    Ref<CGContext> ctx = rgbaContext(20, 20);
    CGContextSetRGBFillColor(ctx, 1, 0, 0, 1);
    const CGFloat r = 8;
    CGContextMoveToPoint(ctx, 10, 0);
    CGContextAddArcToPoint(ctx, 20, 0, 20, 20, r);
    CGContextAddArcToPoint(ctx, 20, 20, 0, 20, r);
    CGContextAddArcToPoint(ctx, 0, 20, 0, 0, r);
    CGContextAddArcToPoint(ctx, 0, 0, 20, 0, r);
    CGContextClosePath(ctx);
    CGContextFillPath(ctx);
    for (auto [col, row] : {std::pair{0, 0}, {19, 0}, {0, 19}, {19, 19}, {1, 1}, {18, 18}}) {
        EXPECT_EQ(pixelAt(ctx, col, row)[3], 0) << col << "," << row;
    }
    for (auto [col, row] :
         {std::pair{10, 10}, {0, 10}, {19, 10}, {10, 0}, {10, 19}, {4, 4}, {15, 15}, {2, 7}}) {
        EXPECT_EQ(pixelAt(ctx, col, row), kRed) << col << "," << row;
    }
    // On the circle itself (centre (8, 8), pixel (2, 3) at distance ~7.8 from
    // its centre in y-up terms): partly covered.
    const uint8_t edge = pixelAt(ctx, 2, 17)[3];
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
}

TEST(Paths, ArcsRunCounterClockwiseUnlessAskedAndEvenOddLeavesAHole) {
    Ref<CGContext> ctx = rgbaContext(10, 10);
    CGContextSetRGBFillColor(ctx, 1, 0, 0, 1);
    // A quarter disc: from angle 0 to π/2 about (0, 0), the upper-right quadrant.
    CGContextMoveToPoint(ctx, 0, 0);
    CGContextAddArc(ctx, 0, 0, 10, 0, std::numbers::pi / 2, 0);
    CGContextClosePath(ctx);
    CGContextFillPath(ctx);
    EXPECT_EQ(pixelAt(ctx, 2, 7), kRed);  // (2.5, 2.5) in y-up terms
    EXPECT_EQ(pixelAt(ctx, 9, 0), kNone); // (9.5, 9.5) is outside the radius

    Ref<CGContext> ring = rgbaContext(6, 6);
    CGContextSetRGBFillColor(ring, 1, 0, 0, 1);
    CGContextAddRect(ring, CGRectMake(0, 0, 6, 6));
    CGContextAddRect(ring, CGRectMake(2, 2, 2, 2));
    CGContextEOFillPath(ring);
    EXPECT_EQ(pixelAt(ring, 0, 0), kRed);
    EXPECT_EQ(pixelAt(ring, 2, 2), kNone);
    EXPECT_EQ(pixelAt(ring, 3, 3), kNone);
}

TEST(Paths, APathObjectIsMappedByTheTransformWhenAdded) {
    Ref<CGPath> path = CGPathCreateMutable();
    CGPathAddRect(path, nullptr, CGRectMake(0, 0, 1, 1));
    const CGAffineTransform up = CGAffineTransformMakeTranslation(0, 1);
    CGPathAddRect(path, &up, CGRectMake(0, 0, 1, 1));
    EXPECT_EQ(CGPathGetCurrentPoint(path), CGPointMake(0, 1));
    Ref<CGContext> ctx = rgbaContext(2, 2);
    CGContextTranslateCTM(ctx, 1, 0);
    CGContextAddPath(ctx, path);
    CGContextSetRGBFillColor(ctx, 1, 0, 0, 1);
    CGContextFillPath(ctx);
    EXPECT_EQ(pixels(ctx), (Grid{{kNone, kRed}, {kNone, kRed}}));
}

TEST(Paths, StrokeFollowsTheTransformsScale) {
    Ref<CGContext> ctx = rgbaContext(8, 1);
    CGContextScaleCTM(ctx, 2, 1);
    CGContextSetRGBStrokeColor(ctx, 0, 0, 1, 1);
    CGContextSetLineWidth(ctx, 1);
    CGContextMoveToPoint(ctx, 2, -1);
    CGContextAddLineToPoint(ctx, 2, 2);
    CGContextStrokePath(ctx);
    // A vertical line at x = 2 user units is 2 pixels wide around pixel x = 4.
    const Bytes blue{0, 0, 255, 255};
    EXPECT_EQ(pixels(ctx), (Grid{{kNone, kNone, kNone, blue, blue, kNone, kNone, kNone}}));
}

// Geometry no caller should pass is drawn in bounded time without touching
// memory outside the bitmap: non-finite shapes paint nothing, huge ones are
// clipped to the bitmap.
TEST(Paths, AbsurdGeometryStaysInsideTheBitmap) {
    std::vector<uint8_t> storage(16 + 2 * 2 * 4 + 16, 0xEE);
    uint8_t* buffer = storage.data() + 16;
    std::fill(buffer, buffer + 16, 0);
    Ref<CGContext> ctx = CGBitmapContextCreate(buffer, 2, 2, 8, 8, CGColorSpaceCreateDeviceRGB(),
                                               kCGImageAlphaPremultipliedLast);
    CGContextSetRGBFillColor(ctx, 1, 0, 0, 1);
    const CGFloat nan = std::numeric_limits<CGFloat>::quiet_NaN();
    const CGFloat inf = std::numeric_limits<CGFloat>::infinity();
    CGContextFillRect(ctx, CGRectMake(nan, 0, 1, 1));
    CGContextFillRect(ctx, CGRectMake(0, 0, inf, 1));
    CGContextAddArc(ctx, 1, 1, 1e18, 0, 1e18, 0);
    CGContextFillPath(ctx);
    CGContextScaleCTM(ctx, 0, 0);
    CGContextDrawImage(ctx, CGRectMake(0, 0, 1, 1), CGBitmapContextCreateImage(ctx));
    CGContextScaleCTM(ctx, 1, 1);
    EXPECT_TRUE(
        std::all_of(storage.begin(), storage.begin() + 16, [](uint8_t b) { return b == 0xEE; }));
    EXPECT_TRUE(
        std::all_of(storage.end() - 16, storage.end(), [](uint8_t b) { return b == 0xEE; }));

    Ref<CGContext> huge = rgbaContext(2, 2);
    CGContextSetRGBFillColor(huge, 1, 0, 0, 1);
    CGContextFillRect(huge, CGRectMake(-1e12, -1e12, 2e12, 2e12));
    EXPECT_EQ(pixels(huge), (Grid{{kRed, kRed}, {kRed, kRed}}));
}

} // namespace
