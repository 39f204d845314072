// The bitmap layouts Core Graphics holds here, shared by contexts, images and
// PNG coding. Internal to the platform libraries.
#pragma once

#include "CGDecodeBudget.h"
#include "CGImage.h"

#include <memory>
#include <optional>
#include <vector>

namespace cg {

// A block of pixel bytes, left uninitialised when made, shared by a bitmap
// context and the images taken from it (std::shared_ptr counts the sharers).
class Pixels {
public:
    explicit Pixels(size_t size)
        : bytes_(std::make_unique_for_overwrite<uint8_t[]>(size)), size_(size) {}
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;

    uint8_t* data() const { return bytes_.get(); }
    size_t size() const { return size_; }

private:
    std::unique_ptr<uint8_t[]> bytes_;
    size_t size_;
};

// Memory order of one pixel's bytes.
enum class Layout {
    rgba,  // R, G, B, A; premultiplied last, 32-bit big-endian or default order
    argb,  // A, R, G, B; premultiplied first, 32-bit big-endian
    rgbx,  // R, G, B, unused; none-skip-last (the unused byte reads 0xFF)
    alpha, // A; alpha only, no colour space
    grey,  // G; device grey, no alpha
};

struct Format {
    Layout layout;
    size_t bytesPerPixel;
    CGBitmapInfo bitmapInfo;
    CGColorSpaceModel model; // kCGColorSpaceModelUnknown for alpha only
};

// The layout that 8 bits per component, `model` and `info` describe, or
// nullopt for a combination not held (the platform refuses many of them too).
NYX_EXPORT std::optional<Format> formatFor(size_t bitsPerComponent, CGColorSpaceModel model,
                                           CGBitmapInfo info);
NYX_EXPORT Format formatOf(Layout layout);

// An image of `format` over a copy of `bytes` (rows of `bytesPerRow`, top row
// first); the rows are stored compact, without padding.
NYX_EXPORT Ref<CGImage> makeImage(const Format& format, size_t width, size_t height,
                                  const uint8_t* bytes, size_t bytesPerRow);
// An image of `format` over `pixels` themselves (compact rows, top row
// first), holding `lease` until its pixels are freed: how a decoder hands
// over what it decoded without a second copy.
NYX_EXPORT Ref<CGImage> adoptImage(const Format& format, size_t width, size_t height,
                                   std::shared_ptr<const Pixels> pixels, DecodeLease lease);
// An image over `pixels` themselves (compact rows, exactly width × height
// of them), shared with whoever else holds them.
NYX_EXPORT Ref<CGImage> imageSharing(const Format& format, size_t width, size_t height,
                                     std::shared_ptr<const Pixels> pixels);
// The image's bytes, borrowed from it; compact rows.
NYX_EXPORT const uint8_t* imageBytes(CGImageRef image);
NYX_EXPORT Format imageFormat(CGImageRef image);

// The image as premultiplied ARGB in native 32-bit words (pixman's
// a8r8g8b8, cairo's ARGB32), compact rows.
NYX_EXPORT std::vector<uint32_t> imageToARGB32(CGImageRef image);

// One pixel of a layout as premultiplied A, R, G, B, and back. Grey goes to
// R = G = B; going back, grey takes the luminance (77·R + 150·G + 29·B) / 256,
// exact for equal channels, and alpha-only keeps A.
struct PremultipliedPixel {
    uint8_t a, r, g, b;
};
NYX_EXPORT PremultipliedPixel loadPixel(Layout layout, const uint8_t* p);
NYX_EXPORT void storePixel(Layout layout, uint8_t* p, PremultipliedPixel px);

} // namespace cg
