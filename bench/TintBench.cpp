// imageWithTint of a 1000 × 1000-pixel image against the same pixel work
// done with pixman alone on buffers of the same size and layout. The add-on
// tints Messenger's icons and navigation-bar backgrounds as they load, so
// what the platform adds on top of the pixel operations themselves is what
// this pair measures.
//
// The receiver is 500 × 500 points at scale 2, on a device whose screen has
// the default scale 2 (no screen setting), so both of imageWithTint's image
// contexts are 1000 × 1000 pixels and every drawing is pixel for pixel.
#include "AddOnRows.h"
#include "coregraphics/CGContext.h"
#include "foundation/Device.h"
#include "tweakutils/UIImage+Color.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <pixman.h>
#include <vector>

namespace {

constexpr int kSide = 1000;
constexpr size_t kRowBytes = size_t{kSide} * 4;
constexpr size_t kBytes = kRowBytes * kSide;

// An icon-like picture: an opaque black disc with smooth edges, a
// half-transparent red band across it, transparent elsewhere.
Ref<CGImage> benchPicture() {
    Ref<CGContext> ctx =
        CGBitmapContextCreate(nullptr, kSide, kSide, 8, 0, CGColorSpaceCreateDeviceRGB(),
                              kCGImageAlphaPremultipliedLast | kCGBitmapByteOrder32Big);
    CGContextSetRGBFillColor(ctx, 0, 0, 0, 1);
    CGContextFillEllipseInRect(ctx, CGRectMake(100, 100, 800, 800));
    CGContextSetRGBFillColor(ctx, 1, 0, 0, 0.5);
    CGContextFillRect(ctx, CGRectMake(0, 420, kSide, 160));
    return CGBitmapContextCreateImage(ctx);
}

// The tint, premultiplied as Core Graphics paints it: 0x0A84FF at alpha 1.
constexpr pixman_color_t kTint{0x0A0A, 0x8484, 0xFFFF, 0xFFFF};

Ref<UIColor> benchTint() {
    return UIColor::colorWithRed(0x0A / 255.0, 0x84 / 255.0, 0xFF / 255.0, 1.0);
}

struct PixmanUnref {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanUnref>;

// RGBA bytes (premultiplied last) seen by pixman; a negative stride starts
// at the last row, so the image reads upside down at no cost. Where only
// the alpha is read, a8r8g8b8 (alpha in the same top byte of each word)
// spares pixman reordering the colours.
PixmanImage rgbaImage(uint8_t* bytes, bool upsideDown,
                      pixman_format_code_t format = PIXMAN_a8b8g8r8) {
    uint8_t* first = upsideDown ? bytes + kRowBytes * (kSide - 1) : bytes;
    const int stride = static_cast<int>(kRowBytes) * (upsideDown ? -1 : 1);
    return PixmanImage(
        pixman_image_create_bits(format, kSide, kSide, reinterpret_cast<uint32_t*>(first), stride));
}

// The pixel operations imageWithTint makes, with pixman's best operators
// for each, on 1000 × 1000 RGBA buffers:
//
// 1. the picture drawn upside down into the mask's buffer (the first image
//    context draws it flipped): a copy, the rows read from the last up;
// 2. the picture drawn upright into the second buffer: a copy;
// 3. the clip to the mask and the fill under it: the mask's alpha, placed
//    upside down again, into an A8 buffer, then the tint composited over
//    the second buffer through it (pixman's solid-through-A8 fast path; the
//    one operator that reads the RGBA mask directly has none, and is slower);
// 4. the result: the second buffer itself, which the caller then owns.
//
// The mask's buffers are written whole before they are read, so they need
// no clearing and are made once; the second buffer is the result, so it is
// made afresh each time, left uninitialised until step 2 writes all of it.
class PixmanTint {
public:
    explicit PixmanTint(const uint8_t* picture)
        : picture_(picture, picture + kBytes), mask_(kBytes), alpha_(size_t{kSide} * kSide) {
        upright_ = rgbaImage(picture_.data(), false);
        upsideDown_ = rgbaImage(picture_.data(), true);
        maskImage_ = rgbaImage(mask_.data(), false);
        maskUpsideDown_ = rgbaImage(mask_.data(), true, PIXMAN_a8r8g8b8);
        alphaImage_.reset(pixman_image_create_bits(
            PIXMAN_a8, kSide, kSide, reinterpret_cast<uint32_t*>(alpha_.data()), kSide));
        tint_.reset(pixman_image_create_solid_fill(&kTint));
    }

    std::unique_ptr<uint8_t[]> run() {
        pixman_image_composite32(PIXMAN_OP_SRC, upsideDown_.get(), nullptr, maskImage_.get(), 0, 0,
                                 0, 0, 0, 0, kSide, kSide);
        auto result = std::make_unique_for_overwrite<uint8_t[]>(kBytes);
        PixmanImage drawn = rgbaImage(result.get(), false);
        pixman_image_composite32(PIXMAN_OP_SRC, upright_.get(), nullptr, drawn.get(), 0, 0, 0, 0, 0,
                                 0, kSide, kSide);
        pixman_image_composite32(PIXMAN_OP_SRC, maskUpsideDown_.get(), nullptr, alphaImage_.get(),
                                 0, 0, 0, 0, 0, 0, kSide, kSide);
        pixman_image_composite32(PIXMAN_OP_OVER, tint_.get(), alphaImage_.get(), drawn.get(), 0, 0,
                                 0, 0, 0, 0, kSide, kSide);
        return result;
    }

private:
    std::vector<uint8_t> picture_, mask_, alpha_;
    PixmanImage upright_, upsideDown_, maskImage_, maskUpsideDown_, alphaImage_, tint_;
};

// The device without a screen setting, whose main screen has scale 2.
void useEmptyDevice() {
    if (device::root() != bench::kEmptyDeviceRoot) {
        device::setRoot(bench::kEmptyDeviceRoot);
    }
}

// Borrowed from the image, which keeps its bytes.
const uint8_t* bytesOf(CGImageRef image) {
    return CGDataProviderCopyData(CGImageGetDataProvider(image))->contents().data();
}

void BM_ImageWithTint1MP(benchmark::State& state) {
    useEmptyDevice();
    Ref<UIImage> picture = UIImage::imageWithCGImage(benchPicture(), 2, UIImageOrientationUp);
    Ref<UIColor> tint = benchTint();
    Ref<UIImage> once = imageWithTint(picture.get(), tint.get());
    if (!once || CGImageGetWidth(once->CGImage()) != kSide ||
        CGImageGetHeight(once->CGImage()) != kSide) {
        state.SkipWithError("the tinted image is not 1000 x 1000 pixels");
        return;
    }
    for (auto _ : state) {
        Ref<UIImage> tinted = imageWithTint(picture.get(), tint.get());
        benchmark::DoNotOptimize(tinted.get());
    }
}
BENCHMARK(BM_ImageWithTint1MP)->Unit(benchmark::kMillisecond);

void BM_TintPixmanBaseline(benchmark::State& state) {
    useEmptyDevice();
    Ref<CGImage> picture = benchPicture();
    PixmanTint tint(bytesOf(picture));
    // The baseline is only a baseline if it makes the routine's pixels.
    Ref<UIImage> expected = imageWithTint(
        UIImage::imageWithCGImage(picture, 2, UIImageOrientationUp).get(), benchTint().get());
    if (!expected || std::memcmp(tint.run().get(), bytesOf(expected->CGImage()), kBytes) != 0) {
        state.SkipWithError("the pixman baseline's pixels differ from imageWithTint's");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<uint8_t[]> result = tint.run();
        benchmark::DoNotOptimize(result.get());
    }
}
BENCHMARK(BM_TintPixmanBaseline)->Unit(benchmark::kMillisecond);

} // namespace
