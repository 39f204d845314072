// A bitmap context's own buffer: it reads as zeros until drawn on, whatever
// the allocator handed out; images taken from it keep their pixels however
// the buffer is written afterwards; and rectangles cover the pixels they
// touch in proportion, whether or not their edges lie on pixel edges.
#include "../support/CaseNames.h"
#include "Pixels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using cgtest::Bytes;
using cgtest::kBlue;
using cgtest::kRed;
using cgtest::pixelAt;
using cgtest::rgbaContext;
using testsupport::caseName;
using testsupport::PrintTo;

// Frees a block of `size` bytes that are all 0xAB, so that the allocator
// hands the same memory to the next allocation of that size: a buffer that
// is read before it is written then shows 0xAB, not the zeros of a fresh page.
void dirtyAllocator(size_t size) {
    void* block = std::malloc(size);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xAB, size);
    std::free(block);
}

Bytes bytesOf(CGImageRef image) {
    return CGDataProviderCopyData(CGImageGetDataProvider(image))->contents();
}

Bytes bufferOf(CGContextRef ctx) {
    const auto* data = static_cast<const uint8_t*>(CGBitmapContextGetData(ctx));
    return Bytes(data, data + CGBitmapContextGetBytesPerRow(ctx) * CGBitmapContextGetHeight(ctx));
}

struct LayoutCase {
    const char* name;
    CGColorSpaceModel model; // kCGColorSpaceModelUnknown for alpha only
    CGBitmapInfo info;
    size_t bytesPerPixel;
};

const LayoutCase kLayouts[] = {
    {"RGBA", kCGColorSpaceModelRGB, kCGImageAlphaPremultipliedLast, 4},
    {"ARGB", kCGColorSpaceModelRGB, kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Big, 4},
    {"RGBX", kCGColorSpaceModelRGB, kCGImageAlphaNoneSkipLast, 4},
    {"AlphaOnly", kCGColorSpaceModelUnknown, kCGImageAlphaOnly, 1},
    {"Grey", kCGColorSpaceModelMonochrome, kCGImageAlphaNone, 1},
};

// Sizes no other allocation of these tests shares, so that the block freed
// by dirtyAllocator goes to the buffer.
constexpr size_t kWidth = 37, kHeight = 9;

class FreshBuffer : public testing::TestWithParam<LayoutCase> {
protected:
    size_t compactRow() const { return kWidth * GetParam().bytesPerPixel; }

    Ref<CGContext> make(void* data = nullptr, size_t bytesPerRow = 0) const {
        const LayoutCase& c = GetParam();
        Ref<CGColorSpace> space = c.model == kCGColorSpaceModelRGB ? CGColorSpaceCreateDeviceRGB()
                                  : c.model == kCGColorSpaceModelMonochrome
                                      ? CGColorSpaceCreateDeviceGray()
                                      : nullptr;
        return CGBitmapContextCreate(data, kWidth, kHeight, 8, bytesPerRow, space, c.info);
    }

    // An image of the layout, every byte different and, with alpha, every
    // pixel premultiplied and partly transparent.
    Ref<CGImage> picture() const {
        Bytes bytes(compactRow() * kHeight);
        const size_t bpp = GetParam().bytesPerPixel;
        for (size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<uint8_t>(20 + i);
        }
        if (bpp == 4) {
            const bool first =
                (GetParam().info & kCGBitmapAlphaInfoMask) == kCGImageAlphaPremultipliedFirst;
            const bool skip = GetParam().info == kCGImageAlphaNoneSkipLast;
            for (size_t p = 0; p < bytes.size(); p += 4) {
                bytes[p + (first ? 0 : 3)] = skip ? 0xFF : 0xF0;
                for (size_t k = first ? 1 : 0; k < (first ? 4 : 3); ++k) {
                    bytes[p + k] = static_cast<uint8_t>(bytes[p + k] % 0xF0);
                }
            }
        }
        Ref<CGContext> ctx = make(bytes.data(), compactRow());
        return CGBitmapContextCreateImage(ctx);
    }
};

TEST_P(FreshBuffer, ReadsAsZerosThroughAnImageAndThroughItsAddress) {
    dirtyAllocator(compactRow() * kHeight);
    Ref<CGContext> ctx = make();
    ASSERT_TRUE(ctx);
    EXPECT_EQ(bytesOf(CGBitmapContextCreateImage(ctx)), Bytes(compactRow() * kHeight, 0));
    EXPECT_EQ(bufferOf(ctx), Bytes(compactRow() * kHeight, 0));
}

TEST_P(FreshBuffer, ReadsAsZerosAroundAFirstDrawingThatCoversPart) {
    dirtyAllocator(compactRow() * kHeight);
    Ref<CGContext> ctx = make();
    CGContextDrawImage(ctx, CGRectMake(2, 1, 1, 1), picture());
    const Bytes buffer = bufferOf(ctx);
    const size_t bpp = GetParam().bytesPerPixel;
    for (size_t i = 0; i < buffer.size(); ++i) {
        const size_t column = (i % compactRow()) / bpp, row = i / compactRow();
        // (2, 1) in the default space, y up, is buffer row height − 2.
        if (column != 2 || row != kHeight - 2) {
            ASSERT_EQ(buffer[i], 0) << "byte " << i;
        }
    }
}

// Drawn over the whole bitmap as the first call, the image is what the
// buffer holds, byte for byte, padding left at zero.
TEST_P(FreshBuffer, AFirstDrawingOverEverythingLeavesExactlyTheImage) {
    const size_t padded = compactRow() + 8;
    for (size_t bytesPerRow : {size_t{0}, padded}) {
        const size_t row = bytesPerRow ? bytesPerRow : compactRow();
        dirtyAllocator(row * kHeight);
        Ref<CGContext> ctx = make(nullptr, bytesPerRow);
        Ref<CGImage> image = picture();
        CGContextDrawImage(ctx, CGRectMake(0, 0, kWidth, kHeight), image);
        EXPECT_EQ(bytesOf(CGBitmapContextCreateImage(ctx)), bytesOf(image)) << row << " a row";
        const Bytes buffer = bufferOf(ctx);
        for (size_t y = 0; y < kHeight; ++y) {
            EXPECT_EQ(Bytes(buffer.begin() + long(y * row + compactRow()),
                            buffer.begin() + long((y + 1) * row)),
                      Bytes(row - compactRow(), 0))
                << "padding of row " << y << ", " << row << " a row";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FreshBuffer, testing::ValuesIn(kLayouts), caseName<LayoutCase>);

void fill(CGContextRef ctx, const Bytes& colour) {
    CGContextSetRGBFillColor(ctx, colour[0] / 255.0, colour[1] / 255.0, colour[2] / 255.0, 1);
    CGContextFillRect(ctx, CGRectMake(0, 0, 2, 1));
}

Bytes twice(const Bytes& pixel) {
    Bytes both = pixel;
    both.insert(both.end(), pixel.begin(), pixel.end());
    return both;
}

TEST(ImageOfAContext, KeepsItsPixelsWhenTheContextDrawsOnOrGoes) {
    Ref<CGContext> ctx = rgbaContext(2, 1);
    fill(ctx, kRed);
    Ref<CGImage> red = CGBitmapContextCreateImage(ctx);
    Ref<CGImage> alsoRed = CGBitmapContextCreateImage(ctx);
    fill(ctx, kBlue);
    Ref<CGImage> blue = CGBitmapContextCreateImage(ctx);
    ctx = nullptr;
    EXPECT_EQ(bytesOf(red), twice(kRed));
    EXPECT_EQ(bytesOf(alsoRed), twice(kRed));
    EXPECT_EQ(bytesOf(blue), twice(kBlue));
}

// The address of the buffer lets a caller write at any time, before or
// after an image is taken; no image sees a later write.
TEST(ImageOfAContext, KeepsItsPixelsWhenTheBufferIsWrittenThroughItsAddress) {
    Ref<CGContext> ctx = rgbaContext(2, 1);
    fill(ctx, kRed);
    Ref<CGImage> before = CGBitmapContextCreateImage(ctx);
    auto* data = static_cast<uint8_t*>(CGBitmapContextGetData(ctx));
    data[0] = 0x11;
    Ref<CGImage> after = CGBitmapContextCreateImage(ctx);
    data[1] = 0x22;
    EXPECT_EQ(bytesOf(before), twice(kRed));
    EXPECT_EQ(bytesOf(after), (Bytes{0x11, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF}));
    EXPECT_EQ(pixelAt(ctx, 0, 0), (Bytes{0x11, 0x22, 0, 0xFF}));
}

struct RectCase {
    const char* name;
    CGAffineTransform ctm;
    CGRect rect;
    Bytes alphas; // of the 4 × 1 bitmap, left to right
};

// Opaque paint through each pixel's coverage: the alpha is the share of
// the pixel the rectangle covers, give or take the rasteriser's rounding.
const RectCase kRects[] = {
    {"OnPixelEdges", CGAffineTransformIdentity, CGRectMake(1, 0, 2, 1), {0, 0xFF, 0xFF, 0}},
    {"HalfAPixelAlong", CGAffineTransformIdentity, CGRectMake(0.5, 0, 2, 1), {0x80, 0xFF, 0x80, 0}},
    {"AQuarterOver", CGAffineTransformIdentity, CGRectMake(0, 0, 1.25, 1), {0xFF, 0x40, 0, 0}},
    {"HalfTheHeight",
     CGAffineTransformIdentity,
     CGRectMake(0, 0.5, 4, 1),
     {0x80, 0x80, 0x80, 0x80}},
    {"ScaledOntoEdges",
     CGAffineTransformMakeScale(2, 2),
     CGRectMake(0.5, 0, 1, 0.5),
     {0, 0xFF, 0xFF, 0}},
    {"ScaledOffEdges",
     CGAffineTransformMakeScale(2, 1),
     CGRectMake(0.25, 0, 1, 1),
     {0x80, 0xFF, 0x80, 0}},
    {"TurnedAQuarterOntoEdges",
     CGAffineTransformMake(0, 1, -1, 0, 4, 0),
     CGRectMake(0, 1, 1, 2),
     {0, 0xFF, 0xFF, 0}},
    {"TurnedAQuarterOffEdges",
     CGAffineTransformMake(0, 1, -1, 0, 4, 0),
     CGRectMake(0, 1.5, 1, 2),
     {0x80, 0xFF, 0x80, 0}},
};

class RectCoverage : public testing::TestWithParam<RectCase> {};

TEST_P(RectCoverage, IsTheShareOfEachPixelCovered) {
    const RectCase& c = GetParam();
    Ref<CGContext> ctx = rgbaContext(4, 1);
    CGContextConcatCTM(ctx, c.ctm);
    CGContextSetRGBFillColor(ctx, 1, 0, 0, 1);
    CGContextFillRect(ctx, c.rect);
    for (size_t x = 0; x < 4; ++x) {
        EXPECT_NEAR(pixelAt(ctx, x, 0)[3], c.alphas[x], 2) << "pixel " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RectCoverage, testing::ValuesIn(kRects), caseName<RectCase>);

} // namespace
