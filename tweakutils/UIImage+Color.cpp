// -[UIImage(Color) imageWithTint:]: the receiver drawn flipped gives a mask,
// the receiver drawn upright under that mask is then filled with the tint.
#include "ImageContext.h"
#include "UIImage+Color.h"
#include "uikit/UIScreen.h"

using tweakutils::ImageContext;

Ref<UIImage> imageWithTint(UIImage* self, UIColor* tint) {
    if (!self || !tint) {
        return nullptr;
    }
    const CGSize size = self->size();
    const CGRect area = CGRectMake(0, 0, size.width, size.height);

    // The mask. A UIKit context is flipped against the space Core Graphics
    // places images in, so the receiver is drawn flipped here for the mask
    // to line up with the upright drawing below once it is placed the Core
    // Graphics way.
    Ref<CGImage> mask;
    {
        ImageContext masking(size, UIScreen::mainScreen()->scale());
        if (!masking) {
            return nullptr;
        }
        CGContextTranslateCTM(masking.context(), 0, size.height);
        CGContextScaleCTM(masking.context(), 1, -1);
        self->drawInRect(area);
        mask = CGBitmapContextCreateImage(masking.context());
    }

    ImageContext tinting(size, UIScreen::mainScreen()->scale());
    if (!tinting) {
        return nullptr;
    }
    CGContextRef ctx = tinting.context();
    self->drawInRect(area);
    CGContextClipToMask(ctx, area, mask.get());
    Ref<CGColorSpace> rgb = CGColorSpaceCreateDeviceRGB();
    CGContextSetFillColorSpace(ctx, rgb.get());
    CGContextSetFillColorWithColor(ctx, tint->CGColor().get());
    UIRectFillUsingBlendMode(area, kCGBlendModeNormal);
    return tinting.image();
}
