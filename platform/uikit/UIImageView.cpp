// UIImageView's methods.
#include "UIImageView.h"

#include "UIColor.h"
#include "UIGraphics.h"
#include "UIImageNinePart.h"
#include "objc/Class.h"

// Carries out the image view's messages and draws its content. The methods here keep one piece of
// state, the image, which sizing answers from and drawing fetches again through the image message.
// Drawing then takes one of two ways: an always-template image goes to UIImageDrawShape with the
// tint, where it serves as a mask for a plain fill, and any other draws itself.
struct UIImageViewImp {
    static Ref<UIImageView> initWithImage(UIImageView* self, SEL, UIImage* image) {
        const CGSize size = image ? image->size() : CGSizeZero;
        sendSuper<Ref<UIView>>(UIImageView::class_(), self, NYX_SEL("initWithFrame:"),
                               CGRect{CGPointZero, size});
        self->setImage(image);
        return Ref<UIImageView>(self);
    }
    static Ref<UIImage> image(UIImageView* self, SEL) { return self->image_; }
    static void setImage(UIImageView* self, SEL, UIImage* image) {
        self->image_ = image;
        self->setNeedsLayout();
    }
    static CGSize sizeThatFits(UIImageView* self, SEL, CGSize) {
        return self->image_ ? self->image_->size() : CGSizeZero;
    }
};

Class UIImageView::class_() {
    static const Class cls = ClassBuilder<UIImageView>("UIImageView", UIView::class_())
                                 .method("initWithImage:", &UIImageViewImp::initWithImage)
                                 .method("image", &UIImageViewImp::image)
                                 .method("setImage:", &UIImageViewImp::setImage)
                                 .method("sizeThatFits:", &UIImageViewImp::sizeThatFits)
                                 .build();
    return cls;
}

void UIImageViewDrawContent(UIImageView* view, CGContextRef ctx) {
    Ref<UIImage> image = view ? view->image() : nullptr;
    if (!image || !image->CGImage() || !ctx) {
        return;
    }
    const CGRect bounds = view->bounds();
    if (image->renderingMode() != UIImageRenderingModeAlwaysTemplate) {
        // -drawInRect: takes no context and draws into UIKit's current one, so ctx has to be
        // current around the call; the pop must match the push.
        UIGraphicsPushContext(ctx);
        image->drawInRect(bounds);
        UIGraphicsPopContext();
        return;
    }
    Ref<UIColor> tint = view->tintColor();
    UIImageDrawShape(image.get(), ctx, bounds, tint.get());
}

void UIImageDrawShape(UIImage* image, CGContextRef ctx, CGRect rect, UIColor* color) {
    if (!image || !ctx) {
        return;
    }
    // A resizable image's shape is its parts laid out over the rectangle.
    Ref<CGImage> pixels = UIImageResizedPixels(image, rect.size, UIImageContextPixelsPerPoint(ctx));
    if (!pixels) {
        return;
    }
    // Transform, clip, fill colour and blend mode all change below. The early returns come before
    // this save, so it always meets its restore.
    CGContextSaveGState(ctx);
    // The mask is placed the Core Graphics way, so the rectangle is flipped
    // about its middle as -drawInRect: does for images.
    CGContextTranslateCTM(ctx, rect.origin.x, rect.origin.y + rect.size.height);
    // With a rect at y 10 and 20 high, the origin moves to 30 and y then runs upward: area's 0
    // lands on 30 and its 20 on 10.
    CGContextScaleCTM(ctx, 1, -1);
    const CGRect area = CGRectMake(0, 0, rect.size.width, rect.size.height);
    CGContextClipToMask(ctx, area, pixels.get());
    if (color) {
        CGContextSetFillColorWithColor(ctx, color->CGColor());
    }
    CGContextSetBlendMode(ctx, kCGBlendModeNormal);
    CGContextFillRect(ctx, area);
    CGContextRestoreGState(ctx);
}
