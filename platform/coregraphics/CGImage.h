// Images: immutable, reference-counted pixels in one of the bitmap layouts a
// bitmap context draws in (see CGBitmapContext in CGContext.h), with their
// description (size, bits, bytes per row, alpha and byte order) and a data
// provider that hands out a copy of the bytes.
//
//   Ref<CGImage> image = CGBitmapContextCreateImage(ctx);   // a copy
//   Ref<NSData> bytes = CGDataProviderCopyData(CGImageGetDataProvider(image));
//   // row 0 of `bytes` is the image's top row
//
// "Create" and "Copy" results are owned by the caller through Ref<>. Retain
// and Release exist for code that keeps a reference by hand: each Retain is
// balanced by one Release, and a Ref<> is never released that way.
#pragma once

#include "CGColorSpace.h"
#include "foundation/NSData.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace cg {
class DecodeLease;
class Pixels;
}

using CGBitmapInfo = uint32_t;

enum CGImageAlphaInfo : uint32_t {
    kCGImageAlphaNone = 0,
    kCGImageAlphaPremultipliedLast = 1,
    kCGImageAlphaPremultipliedFirst = 2,
    kCGImageAlphaLast = 3,
    kCGImageAlphaFirst = 4,
    kCGImageAlphaNoneSkipLast = 5,
    kCGImageAlphaNoneSkipFirst = 6,
    kCGImageAlphaOnly = 7,
};

inline constexpr CGBitmapInfo kCGBitmapAlphaInfoMask = 0x1F;
inline constexpr CGBitmapInfo kCGBitmapFloatComponents = 1u << 8;
inline constexpr CGBitmapInfo kCGBitmapByteOrderMask = 0x7000;
inline constexpr CGBitmapInfo kCGBitmapByteOrderDefault = 0u << 12;
inline constexpr CGBitmapInfo kCGBitmapByteOrder16Little = 1u << 12;
inline constexpr CGBitmapInfo kCGBitmapByteOrder32Little = 2u << 12;
inline constexpr CGBitmapInfo kCGBitmapByteOrder16Big = 3u << 12;
inline constexpr CGBitmapInfo kCGBitmapByteOrder32Big = 4u << 12;

// The bytes behind an image. Immutable; the image keeps it alive. The
// pixels may be shared with the bitmap context the image was taken from
// until that context draws again; the NSData of CGDataProviderCopyData is
// made from them on first request. The bytes of a decoded image hold their
// reservation of the decoding budget (see CGDecodeBudget.h) until the
// provider goes.
class NYX_EXPORT CGDataProvider : public NSObject {
public:
    static Class class_();
    ~CGDataProvider() override;

private:
    CGDataProvider() = default;
    friend class ClassBuilder<CGDataProvider>;
    friend struct CGImageAccess;

    // Declared first so that it is given back after the bytes are freed.
    std::unique_ptr<cg::DecodeLease> lease_;
    std::shared_ptr<const cg::Pixels> pixels_;
    std::once_flag copied_;
    Ref<NSData> data_;
};

using CGDataProviderRef = CGDataProvider*;

class NYX_EXPORT CGImage : public NSObject {
public:
    static Class class_();

private:
    CGImage() = default;
    friend class ClassBuilder<CGImage>;
    friend struct CGImageAccess;

    size_t width_ = 0;
    size_t height_ = 0;
    size_t bitsPerPixel_ = 0;
    size_t bytesPerRow_ = 0;
    CGBitmapInfo bitmapInfo_ = 0;
    Ref<CGColorSpace> space_;
    Ref<CGDataProvider> provider_;
};

using CGImageRef = CGImage*;

// Nil images answer 0 and nil throughout.
NYX_EXPORT size_t CGImageGetWidth(CGImageRef image);
NYX_EXPORT size_t CGImageGetHeight(CGImageRef image);
NYX_EXPORT size_t CGImageGetBitsPerComponent(CGImageRef image); // 8 for every layout held
NYX_EXPORT size_t CGImageGetBitsPerPixel(CGImageRef image);
NYX_EXPORT size_t CGImageGetBytesPerRow(CGImageRef image);
NYX_EXPORT CGImageAlphaInfo CGImageGetAlphaInfo(CGImageRef image);
NYX_EXPORT CGBitmapInfo CGImageGetBitmapInfo(CGImageRef image);
// Borrowed from the image. Nil for an alpha-only image.
NYX_EXPORT CGColorSpaceRef CGImageGetColorSpace(CGImageRef image);
// Borrowed from the image.
NYX_EXPORT CGDataProviderRef CGImageGetDataProvider(CGImageRef image);
// The provider's bytes: bytes-per-row × height of them, top row first.
NYX_EXPORT Ref<NSData> CGDataProviderCopyData(CGDataProviderRef provider);

NYX_EXPORT CGImageRef CGImageRetain(CGImageRef image);
NYX_EXPORT void CGImageRelease(CGImageRef image);

// An image whose pixels inside the given ranges are transparent. `ranges`
// holds a minimum and a maximum sample value (0...255) for each colour
// component of the image's space: 2 values for grey, 6 for RGB; a pixel is
// masked out when every component lies inside its range. The result is RGBA,
// premultiplied last. As on the platform, an image that has an alpha channel
// (or is alpha only) cannot be masked this way: the answer is nil.
NYX_EXPORT Ref<CGImage> CGImageCreateWithMaskingColors(CGImageRef image, const CGFloat* ranges);
