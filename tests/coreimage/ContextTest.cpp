// CIContext: the rows rendered, refused arguments, CGImages made.
#include "Images.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace citest;

namespace {

// These tests build tiny images from premultiplied RGBA bytes, pass them through a CIContext and
// compare the bytes that come back. Some use the render helper, which sizes its bitmap from the
// bounds; those about row bytes, colour space or refusal hand the context a buffer of their own,
// prefilled so that any write shows. Rectangles count y upwards from the bottom, while bitmaps and
// created images hold the top row first.
const Pixel kRed{255, 0, 0, 255};
const Pixel kBlue{0, 0, 255, 255};
const Pixel kNone{0, 0, 0, 0};

TEST(CIContextRender, WholeExtentGivesTheTopRowFirst) {
    Ref<CIImage> image = makeImage({{kRed, kRed}, {kBlue, kBlue}});
    EXPECT_EQ(renderWhole(image.get()), (Rows{{kRed, kRed}, {kBlue, kBlue}}));
    // Bounds (0, 0, ...) start at the bottom: the lower row is blue.
    EXPECT_EQ(render(image.get(), CGRectMake(0, 0, 1, 1)), (Rows{{kBlue}}));
    EXPECT_EQ(render(image.get(), CGRectMake(1, 1, 1, 1)), (Rows{{kRed}}));
}

TEST(CIContextRender, OutsideTheExtentIsTransparent) {
    Ref<CIImage> image = makeImage({{kRed}});
    // The bounds run from x = -1 to 2 and y = 0 to 2, so the single pixel lands in the middle
    // column of the lower row. The helper prefills with 0xAB, so the clear pixels must really be
    // written as zeros.
    EXPECT_EQ(render(image.get(), CGRectMake(-1, 0, 3, 2)),
              (Rows{{kNone, kNone, kNone}, {kNone, kRed, kNone}}));
}

TEST(CIContextRender, ColourSpaceChangesNothing) {
    Ref<CIImage> image = makeImage({{{10, 20, 30, 40}}});
    uint8_t off[4] = {};
    uint8_t device[4] = {};
    Ref<CIContext> context = CIContext::contextWithOptions(nullptr);
    context->render(image.get(), off, 4, CGRectMake(0, 0, 1, 1), kCIFormatRGBA8, nullptr);
    context->render(image.get(), device, 4, CGRectMake(0, 0, 1, 1), kCIFormatRGBA8,
                    CGColorSpaceCreateDeviceRGB().get());
    EXPECT_EQ(Pixel(off, off + 4), (Pixel{10, 20, 30, 40}));
    EXPECT_EQ(Pixel(device, device + 4), (Pixel{10, 20, 30, 40}));
}

TEST(CIContextRender, RowBytesOfExactlyFourPerPixelAndPaddingLeftAlone) {
    Ref<CIImage> image = makeImage({{kRed, kBlue}, {kBlue, kRed}});
    Ref<CIContext> context = CIContext::contextWithOptions(nullptr);
    std::vector<uint8_t> tight(16, 0xAB);
    context->render(image.get(), tight.data(), 8, CGRectMake(0, 0, 2, 2), kCIFormatRGBA8, nullptr);
    EXPECT_EQ(tight, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 255, 0,
                                           0, 255}));
    std::vector<uint8_t> padded(24, 0xAB);
    // A row is 8 bytes of pixels and 4 spare, so bytes 8 to 11 and 20 to 23 must keep their fill.
    context->render(image.get(), padded.data(), 12, CGRectMake(0, 0, 2, 2), kCIFormatRGBA8,
                    nullptr);
    for (size_t i : {8u, 9u, 10u, 11u, 20u, 21u, 22u, 23u}) {
        EXPECT_EQ(padded[i], 0xAB) << i;
    }
    // The second row starts at byte 12, the row stride, with a blue pixel: red is byte 12 and blue
    // byte 14.
    EXPECT_EQ(padded[12], 0);
    EXPECT_EQ(padded[14], 255);
}

// One set of arguments that render must turn down. The name becomes part of the test's name, so it
// must be unique and hold only characters Google Test accepts there.
struct Refusal {
    const char* name;
    bool nullBitmap;
    ptrdiff_t rowBytes;
    CGRect bounds;
    CIFormat format;
};

class CIContextRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(CIContextRefusal, WritesNothing) {
    const Refusal& r = GetParam();
    Ref<CIImage> image = makeImage({{kRed, kRed}, {kRed, kRed}});
    std::vector<uint8_t> bitmap(64, 0xAB);
    CIContext::contextWithOptions(nullptr)->render(image.get(),
                                                   r.nullBitmap ? nullptr : bitmap.data(),
                                                   r.rowBytes, r.bounds, r.format, nullptr);
    // A valid 2×2 call would fill 16 of these 64 bytes, so comparing them all also catches a
    // partial write.
    EXPECT_EQ(bitmap, std::vector<uint8_t>(64, 0xAB));
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Two pixels need 8 row bytes, so 7 is one short. NegativeSize would cover the whole image if it
// were standardised to (0, 0, 2, 2), so its refusal shows that it is not. FractionalBounds has row
// bytes enough for two pixels, which leaves the width of 1.5 as the reason.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CIContextRefusal,
    testing::Values(Refusal{"NullBitmap", true, 8, CGRectMake(0, 0, 2, 2), kCIFormatRGBA8},
                    Refusal{"RowBytesOneShort", false, 7, CGRectMake(0, 0, 2, 2), kCIFormatRGBA8},
                    Refusal{"NegativeRowBytes", false, -8, CGRectMake(0, 0, 2, 2), kCIFormatRGBA8},
                    Refusal{"EmptyBounds", false, 8, CGRectMake(0, 0, 0, 2), kCIFormatRGBA8},
                    Refusal{"NegativeSize", false, 8, CGRectMake(2, 2, -2, -2), kCIFormatRGBA8},
                    Refusal{"NaNBounds", false, 8, CGRectMake(kNaN, 0, 2, 2), kCIFormatRGBA8},
                    Refusal{"InfiniteBounds", false, 8, CGRectMake(0, 0, kInf, 2), kCIFormatRGBA8},
                    Refusal{"HugeBounds", false, 1 << 20, CGRectMake(0, 0, 1e6, 1), kCIFormatRGBA8},
                    Refusal{"FractionalBounds", false, 8, CGRectMake(0, 0, 1.5, 2), kCIFormatRGBA8},
                    Refusal{"OtherFormat", false, 8, CGRectMake(0, 0, 2, 2), kCIFormatRGBA8 + 1}),
    [](const testing::TestParamInfo<Refusal>& p) { return std::string(p.param.name); });

TEST(CIContextRender, NilImageWritesNothing) {
    uint8_t bitmap[4] = {1, 2, 3, 4};
    CIContext::contextWithOptions(nullptr)->render(nullptr, bitmap, 4, CGRectMake(0, 0, 1, 1),
                                                   kCIFormatRGBA8, nullptr);
    // A nil image leaves the old bytes, unlike an area outside an image's extent, which is
    // cleared.
    EXPECT_EQ(Pixel(bitmap, bitmap + 4), (Pixel{1, 2, 3, 4}));
}

TEST(CIContextCreateCGImage, HasTheRectanglesSizeAndPixelsTopRowFirst) {
    const Pixel green{0, 255, 0, 255};
    const Pixel half{0, 0, 64, 128};
    Ref<CIImage> image = makeImage({{kRed, green, kBlue}, {half, kRed, green}});
    // Columns 1 and 2 only: green and blue above red and green.
    Ref<CGImage> made =
        CIContext::contextWithOptions(nullptr)->createCGImage(image.get(), CGRectMake(1, 0, 2, 2));
    ASSERT_TRUE(made);
    EXPECT_EQ(CGImageGetWidth(made.get()), 2u);
    EXPECT_EQ(CGImageGetHeight(made.get()), 2u);
    EXPECT_EQ(CGImageGetAlphaInfo(made.get()), kCGImageAlphaPremultipliedLast);
    Ref<NSData> data = CGDataProviderCopyData(CGImageGetDataProvider(made.get()));
    // The pointer reaches into data, which must outlive it. Comparing the full length also proves
    // there is no row padding: 2 rows of 8 bytes make 16.
    const auto* p = static_cast<const uint8_t*>(data->bytes());
    EXPECT_EQ(
        std::vector<uint8_t>(p, p + data->length()),
        (std::vector<uint8_t>{0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255}));
    // The round trip through Core Image keeps a half-transparent pixel.
    Ref<CGImage> whole =
        CIContext::contextWithOptions(nullptr)->createCGImage(image.get(), image->extent());
    ASSERT_TRUE(whole);
    EXPECT_EQ(renderWhole(CIImage::imageWithCGImage(whole.get()).get())[1][0], half);
}

TEST(CIContextCreateCGImage, NilForNilImageOrRefusedRectangle) {
    Ref<CIContext> context = CIContext::contextWithOptions(nullptr);
    EXPECT_FALSE(context->createCGImage(nullptr, CGRectMake(0, 0, 1, 1)));
    Ref<CIImage> image = makeImage({{kRed}});
    EXPECT_FALSE(context->createCGImage(image.get(), CGRectMake(0, 0, 0, 1)));
    EXPECT_FALSE(context->createCGImage(image.get(), CGRectMake(0, 0, kInf, 1)));
    // Larger than a bitmap may be: refused before anything is allocated.
    EXPECT_FALSE(context->createCGImage(image.get(), CGRectMake(0, 0, 16385, 1)));
    // Neither side is as long as the 16385 refused above, but the pixels would take 16384 × 16384
    // × 4 bytes, 1 GiB.
    EXPECT_FALSE(context->createCGImage(image.get(), CGRectMake(0, 0, 16384, 16384)));
}

} // namespace
