// New images made from an image or a colour: a colour swatch, resizing by
// drawing and by high-quality resampling, a brightness change, near-white
// pixels removed and rounded corners. They live in `tweakutils_transforms`
// because the resampling and the brightness change need Accelerate and Core
// Image, which the add-on inside Messenger does not map.
#include "ImageContext.h"
#include "UIColor+Larkspan.h"
#include "UIImage+Color.h"
#include "accelerate/vImage.h"
#include "coreimage/CIContext.h"
#include "coreimage/CIFilter.h"
#include "coreimage/CIImage.h"
#include "coreimage/CIVector.h"
#include "foundation/NSDictionary.h"
#include "objc/NSException.h"
#include "uikit/UIGeometry.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIScreen.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

using tweakutils::ImageContext;

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<void, FreeDeleter>;

// Premultiplied ARGB, the bytes A, R, G, B in memory: what vImage scales.
constexpr CGBitmapInfo kARGBBigEndian = kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Big;

// A cleared buffer of `rows` × `rowBytes`, or null when the product does not
// fit or the memory cannot be had.
Buffer clearedBuffer(size_t rowBytes, size_t rows) {
    if (rowBytes == 0 || rows == 0 || rows > SIZE_MAX / rowBytes) {
        return nullptr;
    }
    return Buffer(std::calloc(rows, rowBytes));
}

// A requested length truncated to whole pixels: 0 for a negative or NaN
// length, and at most 2^40, which no bitmap reaches, so the cast is defined.
size_t truncatedPixels(CGFloat length) {
    constexpr CGFloat kMost = CGFloat(1ull << 40);
    if (!(length > 0)) {
        return 0;
    }
    return length < kMost ? size_t(length) : size_t(kMost);
}

} // namespace

Ref<UIImage> thumbnailWithSize(UIColor* self, CGSize size) {
    if (!self) {
        return nullptr;
    }
    ImageContext drawing(size, 1);
    if (!drawing) {
        return nullptr;
    }
    CGContextSetFillColorWithColor(drawing.context(), self->CGColor().get());
    CGContextFillRect(drawing.context(), CGRectMake(0, 0, size.width, size.height));
    return drawing.image();
}

Ref<UIImage> scaledToSize(UIImage* self, CGSize size) {
    if (!self) {
        return nullptr;
    }
    ImageContext drawing(size, 0);
    if (!drawing) {
        return nullptr;
    }
    self->drawInRect(CGRectMake(0, 0, size.width, size.height));
    return drawing.image();
}

Ref<UIImage> imageWithBrightness(UIImage* self, double brightness) {
    if (!self) {
        return nullptr;
    }
    Ref<CIImage> source = objc_cast<CIImage>(self->CIImage().get());
    if (!source) {
        source = CIImage::imageWithCGImage(self->CGImage().get());
    }
    if (!source) {
        return self;
    }
    Ref<CIContext> context = CIContext::contextWithOptions(nullptr);
    Ref<CIFilter> filter = CIFilter::filterWithName("CIColorMatrix");
    filter->setDefaults();
    filter->setValue(source.get(), kCIInputImageKey);
    filter->setValue(CIVector::vectorWithXYZW(brightness, 0, 0, 0).get(), kCIInputRVectorKey);
    filter->setValue(CIVector::vectorWithXYZW(0, brightness, 0, 0).get(), kCIInputGVectorKey);
    filter->setValue(CIVector::vectorWithXYZW(0, 0, brightness, 0).get(), kCIInputBVectorKey);
    Ref<CIImage> output = filter->outputImage();
    if (!output) {
        return nullptr;
    }
    Ref<CGImage> rendered = context->createCGImage(output.get(), output->extent());
    if (!rendered) {
        return nullptr;
    }
    return UIImage::imageWithCGImage(rendered.get(), self->scale(), self->imageOrientation());
}

Ref<UIImage> vImageScaledImageWithSize(UIImage* self, CGSize size) {
    if (!self) {
        return nullptr;
    }
    Ref<CGImage> image = self->CGImage();
    const size_t w = CGImageGetWidth(image.get());
    const size_t h = CGImageGetHeight(image.get());
    Ref<CGColorSpace> rgb = CGColorSpaceCreateDeviceRGB();

    vImage_Error error = kvImageNoError;
    Ref<UIImage> result;
    {
        // Every buffer, context and image of the scaling is released at the
        // end of this scope, before an exception may be raised below.
        Buffer sourceBytes = clearedBuffer(w * 4, h);
        Ref<CGContext> sourceContext = sourceBytes
                                           ? CGBitmapContextCreate(sourceBytes.get(), w, h, 8,
                                                                   w * 4, rgb.get(), kARGBBigEndian)
                                           : nullptr;
        if (!sourceContext) {
            return nullptr;
        }
        CGContextDrawImage(sourceContext.get(), CGRectMake(0, 0, CGFloat(w), CGFloat(h)),
                           image.get());

        const size_t dw = truncatedPixels(size.width);
        const size_t dh = truncatedPixels(size.height);
        // At least one byte, so that a size of zero pixels reaches vImage as
        // such (its invalid-parameter refusal) rather than as missing data.
        Buffer destBytes = clearedBuffer(std::max<size_t>(dw * 4, 1), std::max<size_t>(dh, 1));
        const vImage_Buffer src{sourceBytes.get(), h, w, w * 4};
        const vImage_Buffer dest{destBytes.get(), dh, dw, dw * 4};
        error = vImageScale_ARGB8888(&src, &dest, nullptr, kvImageHighQualityResampling);
        sourceBytes.reset();
        sourceContext = nullptr;

        if (error == kvImageNoError) {
            Ref<CGContext> destContext = CGBitmapContextCreate(destBytes.get(), dw, dh, 8, dw * 4,
                                                               rgb.get(), kARGBBigEndian);
            Ref<CGImage> scaled =
                destContext ? CGBitmapContextCreateImage(destContext.get()) : nullptr;
            if (!scaled) {
                return nullptr;
            }
            result = UIImage::imageWithCGImage(scaled.get(), 1, UIImageOrientationUp);
        }
    }
    if (error != kvImageNoError) {
        Ref<NSDictionary> userInfo = NSDictionary::make({
            {NSString::make("sourceImage"), Ref<objc_object>(self)},
            {NSString::make("destSize"), valueWithCGSize(size)},
        });
        objc_raise("HighQualityImageScalingFailureException",
                   "vImageScale returned error code " + std::to_string(error), userInfo);
    }
    return result;
}

Ref<UIImage> removeWhiteColor(UIImage* self) {
    if (!self) {
        return nullptr;
    }
    const CGSize size = self->size();
    ImageContext drawing(size, 0);
    if (!drawing) {
        return nullptr;
    }
    // Red, green and blue all within 222...255 are masked out. An image with
    // an alpha channel takes no masking colours: the copy is nil and
    // nothing is drawn.
    const CGFloat nearWhite[] = {222, 255, 222, 255, 222, 255};
    Ref<CGImage> masked = CGImageCreateWithMaskingColors(self->CGImage().get(), nearWhite);
    // CGContextDrawImage places an image the Core Graphics way up, against
    // the UIKit context's flipped space; the flip puts it upright.
    CGContextRef ctx = drawing.context();
    CGContextTranslateCTM(ctx, 0, size.height);
    CGContextScaleCTM(ctx, 1, -1);
    CGContextDrawImage(ctx, CGRectMake(0, 0, size.width, size.height), masked.get());
    return drawing.image();
}

Ref<UIImage> roundedImageWithRadius(UIImage* self, double radius) {
    if (!self) {
        return nullptr;
    }
    if (radius == 0) {
        return self;
    }
    const CGSize size = self->size();
    // The stand-in's windows all show on the main screen, so the first
    // window's screen scale is the main screen's.
    ImageContext drawing(size, UIScreen::mainScreen()->scale());
    if (!drawing) {
        return nullptr;
    }
    CGContextRef ctx = drawing.context();
    // The path is laid out in a space scaled by the radius, with arcs of the
    // radius in that space: a corner's radius in points is radius × radius.
    CGContextBeginPath(ctx);
    CGContextSaveGState(ctx);
    CGContextTranslateCTM(ctx, 0, 0);
    CGContextScaleCTM(ctx, radius, radius);
    const CGFloat fw = size.width / radius;
    const CGFloat fh = size.height / radius;
    CGContextMoveToPoint(ctx, fw, fh / 2);
    CGContextAddArcToPoint(ctx, fw, fh, fw / 2, fh, radius);
    CGContextAddArcToPoint(ctx, 0, fh, 0, fh / 2, radius);
    CGContextAddArcToPoint(ctx, 0, 0, fw / 2, 0, radius);
    CGContextAddArcToPoint(ctx, fw, 0, fw, fh / 2, radius);
    CGContextRestoreGState(ctx);
    CGContextClosePath(ctx);
    CGContextClip(ctx);
    self->drawInRect(CGRectMake(0, 0, size.width, size.height));
    return drawing.image();
}
