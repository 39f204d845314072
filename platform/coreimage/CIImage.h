// CIImage: pixels in Core Image's space, whose origin is the bottom-left
// corner and whose y axis points up, placed at their extent.
//
//   Ref<CIImage> image = CIImage::imageWithCGImage(cgImage);
//   image->extent();  // (0, 0, pixel width, pixel height)
//
// An image made from a CGImage covers (0, 0, width, height): its bottom row
// is the CGImage's last row, its top row the CGImage's first. Filters work
// eagerly here: the image a filter puts out already holds its pixels, as
// premultiplied RGBA bytes, at the extent the filter gives it. Outside its
// extent an image is transparent (every component 0).
//
// Colour management is not modelled: no image, filter or context converts
// between colour spaces, so the colour spaces of CGImages are not looked at
// and the bytes filters see are the bytes the images hold.
#pragma once

#include "coregraphics/CGImage.h"
#include "objc/NSObject.h"

class NYX_EXPORT CIImage : public NSObject {
public:
    static Class class_();

    // Nil for a nil image.
    static Ref<CIImage> imageWithCGImage(CGImageRef image) {
        return send<Ref<CIImage>>(class_(), NYX_SEL("imageWithCGImage:"), image);
    }
    Ref<CIImage> initWithCGImage(CGImageRef image) {
        return send<Ref<CIImage>>(this, NYX_SEL("initWithCGImage:"), image);
    }

    CGRect extent() { return send<CGRect>(this, NYX_SEL("extent")); }
    // The CGImage the image was made from; nil for an image
    // a filter put out. Named as the platform's property, so inside this
    // class the type is spelled ::CGImage.
    Ref<::CGImage> CGImage() { return send<Ref<::CGImage>>(this, NYX_SEL("CGImage")); }

    // The pixels behind the image: a CGImage exactly the extent's size, top
    // row first. Internal to Core Image's filters and contexts.
    ::CGImage* pixels() const { return pixels_.get(); }
    // The premultiplied R, G, B, A at column x and row y of Core Image's
    // space (rows counted up from the bottom); 0, 0, 0, 0 outside the extent.
    struct Pixel {
        uint8_t r, g, b, a;
    };
    Pixel pixelAt(long long x, long long y) const;
    // An image a filter puts out: `pixels` placed with their bottom-left
    // corner at `origin`.
    static Ref<CIImage> makeOutput(Ref<::CGImage> pixels, CGPoint origin);

protected:
    CIImage() = default;
    friend class ClassBuilder<CIImage>;
    friend struct CIImageImp;

    Ref<::CGImage> pixels_;
    CGPoint origin_{};
    bool fromCGImage_ = false;
};
