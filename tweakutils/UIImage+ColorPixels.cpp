// UIImage(Color)'s pixel analysis: bitmaps of the image at its size in
// points, Core Image's area average, PNG comparison and the alpha layout.
#include "BitmapLimits.h"
#include "UIImage+Color.h"
#include "coregraphics/CGContext.h"
#include "coreimage/CIContext.h"
#include "coreimage/CIFilter.h"
#include "coreimage/CIVector.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Reads pixel content out of an image in two ways. The bitmap path turns the size in points into
// whole pixels, draws into a cleared buffer and hands it over; the luminance mean takes its buffer
// from there and frees it itself. The other path lets Core Image reduce the image to one pixel.
// The PNG comparison and the alpha test make no bitmap here, and no state is kept between calls.
constexpr auto kMaxSide = double(tweakutils::kMaxBitmapSide);
constexpr auto kMaxBytes = double(tweakutils::kMaxBitmapBytes);

// Both sides are zero or both are at least 1, so callers may test the width alone.
struct PixelSize {
    size_t width = 0;
    size_t height = 0;
};

// The whole pixels of a size in points, or none for a size that gives no
// pixel or a bitmap Core Graphics would refuse.
PixelSize wholePixels(CGSize size) {
    if (!(size.width >= 1 && size.height >= 1)) { // NaN fails too
        return {};
    }
    const double width = std::trunc(size.width);
    const double height = std::trunc(size.height);
    // Checked while still double, so an infinite or huge length is refused before the cast to
    // size_t, which would be undefined for it. With the 16384 and 256 MiB limits, 16384 × 4096
    // just passes and 16384 × 4097 does not.
    if (width > kMaxSide || height > kMaxSide || width * height * 4 > kMaxBytes) {
        return {};
    }
    return {static_cast<size_t>(width), static_cast<size_t>(height)};
}

} // namespace

uint8_t* rgbaPixels(UIImage* self) {
    if (!self) {
        return nullptr;
    }
    const CGSize size = self->size();
    const PixelSize pixels = wholePixels(size);
    if (pixels.width == 0) {
        return nullptr;
    }
    const size_t bytesPerRow = pixels.width * 4;
    auto* buffer = static_cast<uint8_t*>(std::calloc(pixels.height, bytesPerRow));
    if (!buffer) {
        return nullptr;
    }
    Ref<CGColorSpace> rgb = CGColorSpaceCreateDeviceRGB();
    Ref<CGContext> ctx =
        CGBitmapContextCreate(buffer, pixels.width, pixels.height, 8, bytesPerRow, rgb.get(),
                              kCGImageAlphaPremultipliedLast | kCGBitmapByteOrder32Big);
    if (!ctx) {
        std::free(buffer);
        return nullptr;
    }
    // The rectangle keeps the untruncated size so the image is not squeezed: at 10.7 × 5.2 points
    // the bitmap is 10 × 5 and the excess is clipped.
    CGContextDrawImage(ctx.get(), CGRectMake(0, 0, size.width, size.height), self->CGImage().get());
    return buffer;
}

double luminosity(UIImage* self) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // Must be the same computation rgbaPixels makes, since the loop bound below relies on it
    // matching the buffer.
    const PixelSize pixels = wholePixels(self ? self->size() : CGSize{});
    uint8_t* buffer = rgbaPixels(self);
    if (!buffer) {
        return kNaN;
    }
    // ITU-R BT.601 luma weights.
    double sum = 0;
    const size_t count = pixels.width * pixels.height;
    for (const uint8_t* p = buffer; p != buffer + count * 4; p += 4) {
        // Transparent pixels add 0 but still count, so they darken the mean. A bitmap of opaque
        // pure red sums 76.245 per pixel and gives 0.299.
        sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
    std::free(buffer);
    return sum / static_cast<double>(count) / 255;
}

Ref<UIColor> averageColor(UIImage* self) {
    if (!self) {
        return nullptr;
    }
    Ref<CIImage> source = objc_cast<CIImage>(self->CIImage());
    if (!source) {
        source = CIImage::imageWithCGImage(self->CGImage().get());
    }
    if (!source) {
        return nullptr;
    }
    Ref<CIFilter> filter = CIFilter::filterWithName("CIAreaAverage");
    filter->setValue(source.get(), kCIInputImageKey);
    // The extent makes the average cover the whole source; the output is a single pixel, which
    // fits the four bytes.
    filter->setValue(CIVector::vectorWithCGRect(source->extent()).get(), kCIInputExtentKey);
    uint8_t rgba[4] = {};
    Ref<CIContext> context = CIContext::contextWithOptions(nullptr);
    context->render(filter->outputImage().get(), rgba, 4, CGRectMake(0, 0, 1, 1), kCIFormatRGBA8,
                    nullptr);
    return UIColor::colorWithRed(rgba[0] / 255.0, rgba[1] / 255.0, rgba[2] / 255.0,
                                 rgba[3] / 255.0);
}

bool isSameImage(UIImage* self, UIImage* other) {
    Ref<NSData> mine = UIImagePNGRepresentation(self);
    if (!mine) {
        return false;
    }
    Ref<NSData> theirs = UIImagePNGRepresentation(other);
    return theirs && mine->isEqual(theirs.get());
}

bool hasAlpha(UIImage* self) {
    switch (CGImageGetAlphaInfo(self ? self->CGImage().get() : nullptr)) {
    case kCGImageAlphaPremultipliedLast:
    case kCGImageAlphaPremultipliedFirst:
    case kCGImageAlphaLast:
    case kCGImageAlphaFirst:
        return true;
    case kCGImageAlphaNone:
    case kCGImageAlphaNoneSkipLast:
    case kCGImageAlphaNoneSkipFirst:
    case kCGImageAlphaOnly:
        return false;
    }
    // Reached only by a value outside the enumerators listed above.
    return false;
}
