// Messenger's images: the colourising category on UIImage and the builder
// of its stretchable card images.
#include "MessengerClasses.h"
#include "host/messenger/MessengerColors.h"
#include "host/messenger/RoundedRect.h"
#include "objc/Class.h"
#include "uikit/UIGraphics.h"

namespace messenger {
namespace {

// Messenger's own colouriser: the image's alpha as a mask, filled with the
// colour in a bitmap of the image's pixels. Core Graphics places the mask
// upright in its own space, so no flip is needed.
Ref<UIImage> colorized(UIImage* self, SEL, UIColor* color) {
    Ref<CGImage> pixels = self->CGImage();
    if (!pixels || !color) {
        return Ref<UIImage>(self);
    }
    const size_t width = CGImageGetWidth(pixels.get()), height = CGImageGetHeight(pixels.get());
    Ref<CGContext> ctx =
        CGBitmapContextCreate(nullptr, width, height, 8, 0, CGColorSpaceCreateDeviceRGB().get(),
                              kCGImageAlphaPremultipliedLast);
    if (!ctx) {
        return Ref<UIImage>(self);
    }
    const CGRect all = CGRectMake(0, 0, static_cast<CGFloat>(width), static_cast<CGFloat>(height));
    CGContextClipToMask(ctx.get(), all, pixels.get());
    CGContextSetFillColorWithColor(ctx.get(), color->CGColor().get());
    CGContextFillRect(ctx.get(), all);
    return UIImage::imageWithCGImage(CGBitmapContextCreateImage(ctx.get()).get(), self->scale(),
                                     self->imageOrientation());
}

Ref<FBCardStretchableImageBuilder> initBuilder(FBCardStretchableImageBuilder* self, SEL) {
    self->insideColor_ = rgb(0xCDF1C3);
    return Ref<FBCardStretchableImageBuilder>(self);
}

Ref<UIColor> insideColor(FBCardStretchableImageBuilder* self, SEL) {
    return self->insideColor_;
}

void setInsideColor(FBCardStretchableImageBuilder* self, SEL, UIColor* color) {
    self->insideColor_ = color;
}

// The card: the rounded rectangle in the inside colour (clear without one),
// stretchable between its corners.
Ref<UIImage> getResult(FBCardStretchableImageBuilder* self, SEL) {
    using B = FBCardStretchableImageBuilder;
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(B::kSide, B::kSide), false, 0);
    CGContextRef ctx = UIGraphicsGetCurrentContext();
    if (self->insideColor_) {
        self->insideColor_->setFill();
        addRoundedRect(ctx, CGRectMake(0, 0, B::kSide, B::kSide), B::kRadius);
        CGContextFillPath(ctx);
    }
    Ref<UIImage> card = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    const CGFloat cap = B::kRadius + 1;
    return card->resizableImageWithCapInsets(UIEdgeInsetsMake(cap, cap, cap, cap));
}

} // namespace

void addImageColorizing() {
    class_addMethod(UIImage::class_(), sel_registerName("fb_imageColorizedWithColor:"), &colorized);
}

Class FBCardStretchableImageBuilder::define(Class superclass) {
    return ClassBuilder<FBCardStretchableImageBuilder>("FBCardStretchableImageBuilder", superclass)
        .method("init", &initBuilder)
        .method("insideColor", &insideColor)
        .method("setInsideColor:", &setInsideColor)
        .method("getResult", &getResult)
        .ivar<&FBCardStretchableImageBuilder::insideColor_>("_insideColor")
        .build();
}

} // namespace messenger
