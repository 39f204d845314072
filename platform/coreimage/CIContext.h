// CIContext: renders Core Image images into memory, as bitmaps or as new
// CGImages.
//
//   Ref<CIContext> context = CIContext::contextWithOptions(nullptr);
//   uint8_t rgba[4] = {};
//   context->render(pixel.get(), rgba, 4, CGRectMake(0, 0, 1, 1), kCIFormatRGBA8, nullptr);
//
// Rendering copies the image's premultiplied pixels inside `bounds` (Core
// Image's space, origin bottom left); what lies outside the image's extent
// renders transparent. The first row of the bitmap is the top row of the
// bounds (the one of greatest y), so the bounds of an image's whole extent
// give its rows top first, the CGImage's own order. Bounds are whole pixels.
//
// Colour management is not modelled anywhere (see CIImage.h): a null colour
// space ("colour management off") and device RGB give the same bytes. The
// options of contextWithOptions: are kept but change nothing.
#pragma once

#include "CIImage.h"
#include "foundation/NSDictionary.h"

// Pixel formats of rendered bitmaps. Only kCIFormatRGBA8 is rendered: bytes
// R, G, B, A per pixel, colour premultiplied by alpha.
using CIFormat = int;
inline constexpr CIFormat kCIFormatRGBA8 = 24;

class NYX_EXPORT CIContext : public NSObject {
public:
    static Class class_();

    // Nil options are allowed.
    static Ref<CIContext> contextWithOptions(NSDictionary* options) {
        return send<Ref<CIContext>>(class_(), NYX_SEL("contextWithOptions:"), options);
    }

    // Writes height rows of width × 4 bytes, `rowBytes` apart, from
    // `bitmap`. Refused without writing anything: a nil image, a null
    // bitmap, a format other than kCIFormatRGBA8, bounds that are empty, not
    // finite, not whole pixels or larger than 2^15 pixels a side, and row
    // bytes below width × 4.
    void render(CIImage* image, void* bitmap, ptrdiff_t rowBytes, CGRect bounds, CIFormat format,
                CGColorSpaceRef colorSpace) {
        send<void>(this, NYX_SEL("render:toBitmap:rowBytes:bounds:format:colorSpace:"), image,
                   bitmap, rowBytes, bounds, format, colorSpace);
    }
    // A new RGBA image (premultiplied last, device RGB) of the part of
    // `image` inside `rect`, the top row of the rectangle first; the caller
    // owns it. Nil for a nil image, a rectangle render refuses, and one
    // larger than a Core Graphics bitmap may be (16384 pixels a side,
    // 256 MiB).
    Ref<::CGImage> createCGImage(CIImage* image, CGRect rect) {
        return send<Ref<::CGImage>>(this, NYX_SEL("createCGImage:fromRect:"), image, rect);
    }

protected:
    CIContext() = default;
    friend class ClassBuilder<CIContext>;
    friend struct CIContextImp;

    Ref<NSDictionary> options_;
};
