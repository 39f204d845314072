// FBRoundedCornerView's colour and its drawing (FBRoundedCornerView.h).
#include "FBRoundedCornerView.h"

#include "host/messenger/RoundedRect.h"
#include "objc/Class.h"
#include "uikit/UIGraphics.h"

namespace messenger {
namespace {

Ref<UIColor> cornerColor(FBRoundedCornerView* self, SEL) {
    return self->color_;
}

void cornerSetColor(FBRoundedCornerView* self, SEL, UIColor* color) {
    self->color_ = color;
}

// The bounds in the colour, then the rounded rectangle inside them cleared:
// what stays are the corners. Nothing without a colour.
void cornerDrawRect(FBRoundedCornerView* self, SEL, CGRect) {
    CGContextRef ctx = UIGraphicsGetCurrentContext();
    if (!ctx || !self->color_) {
        return;
    }
    const CGRect bounds = self->bounds();
    CGContextSaveGState(ctx);
    self->color_->setFill();
    CGContextFillRect(ctx, bounds);
    CGContextSetBlendMode(ctx, kCGBlendModeClear);
    addRoundedRect(ctx, bounds, FBRoundedCornerView::kRadius);
    CGContextFillPath(ctx);
    CGContextRestoreGState(ctx);
}

} // namespace

Class FBRoundedCornerView::define(Class superclass) {
    return ClassBuilder<FBRoundedCornerView>("FBRoundedCornerView", superclass)
        .method("color", &cornerColor)
        .method("setColor:", &cornerSetColor)
        .method("drawRect:", &cornerDrawRect)
        .ivar<&FBRoundedCornerView::color_>("_color")
        .build();
}

} // namespace messenger
