// CIImage's methods: a CGImage placed in Core Image's space.
#include "CIImage.h"

#include "coregraphics/CGFormat.h"
#include "objc/Class.h"

// Answers CIImage's messages and reads single pixels by Core Image coordinates. An image is filled
// either by initWithCGImage, which keeps the default origin (0, 0) and marks the image as made
// from a CGImage, or by makeOutput, which sets an origin and leaves that mark off. The extent and
// pixel reads both rest on the same pixels and origin, so the two must be set together.
struct CIImageImp {
    static Ref<CIImage> imageWithCGImage(objc_object* cls, SEL, CGImageRef image) {
        Ref<NSObject> allocated = send<Ref<NSObject>>(cls, NYX_SEL("alloc"));
        return staticRefCast<CIImage>(std::move(allocated))->initWithCGImage(image);
    }
    // A nil image makes no Core Image image: the receiver is released and nil
    // answered, as an initialiser that fails does.
    static Ref<CIImage> initWithCGImage(CIImage* self, SEL, CGImageRef image) {
        if (!image) {
            return nullptr;
        }
        self->pixels_ = image;
        self->fromCGImage_ = true;
        return Ref<CIImage>(self);
    }
    static CGRect extent(CIImage* self, SEL) {
        return {self->origin_,
                {static_cast<CGFloat>(CGImageGetWidth(self->pixels_)),
                 static_cast<CGFloat>(CGImageGetHeight(self->pixels_))}};
    }
    static Ref<CGImage> cgImage(CIImage* self, SEL) {
        return self->fromCGImage_ ? self->pixels_ : nullptr;
    }
};

Class CIImage::class_() {
    static const Class cls = ClassBuilder<CIImage>("CIImage", NSObject::class_())
                                 .classMethod("imageWithCGImage:", &CIImageImp::imageWithCGImage)
                                 .method("initWithCGImage:", &CIImageImp::initWithCGImage)
                                 .method("extent", &CIImageImp::extent)
                                 .method("CGImage", &CIImageImp::cgImage)
                                 .build();
    return cls;
}

Ref<CIImage> CIImage::makeOutput(Ref<::CGImage> pixels, CGPoint origin) {
    Ref<CIImage> image = objc_new<CIImage>(class_());
    image->pixels_ = std::move(pixels);
    image->origin_ = origin;
    return image;
}

CIImage::Pixel CIImage::pixelAt(long long x, long long y) const {
    const auto width = static_cast<long long>(CGImageGetWidth(pixels_));
    const auto height = static_cast<long long>(CGImageGetHeight(pixels_));
    // The cast drops any fraction, so the origin has to be whole numbers for this to be exact.
    const long long column = x - static_cast<long long>(origin_.x);
    const long long fromBottom = y - static_cast<long long>(origin_.y);
    // Tested while still signed: a column of -1 cast to size_t would index far outside the pixels.
    if (column < 0 || column >= width || fromBottom < 0 || fromBottom >= height) {
        return {0, 0, 0, 0};
    }
    const cg::Format format = cg::imageFormat(pixels_);
    // Rows are stored top first, so the count is flipped: with height 4, fromBottom 0 is row 3 and
    // fromBottom 3 is row 0.
    const auto row = static_cast<size_t>(height - 1 - fromBottom);
    const uint8_t* p =
        cg::imageBytes(pixels_) +
        (row * static_cast<size_t>(width) + static_cast<size_t>(column)) * format.bytesPerPixel;
    const cg::PremultipliedPixel px = cg::loadPixel(format.layout, p);
    return {px.r, px.g, px.b, px.a};
}
