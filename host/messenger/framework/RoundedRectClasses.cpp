// FBRoundedRectImageSpec: its initialiser, its properties and the image it
// makes.
#include "RoundedRectClasses.h"

#include "host/messenger/RoundedRect.h"
#include "objc/Class.h"
#include "uikit/UIGraphics.h"

#include <algorithm>

namespace messenger {
namespace {

using Spec = FBRoundedRectImageSpec;

// Turns nine stored values into a stretchable bitmap in two stages: this initialiser only records
// its arguments, and image later bounds, measures and draws them afresh on each call. Nothing is
// checked here, so a negative or non-finite width or inset is answered by its getter as given. The
// parameters must keep the order of the nine parts of kFBRoundedRectInitializer, the selector this
// function is registered under.
Ref<Spec> initSpec(Spec* self, SEL, CGFloat topLeft, CGFloat topRight, CGFloat bottomLeft,
                   CGFloat bottomRight, UIColor* inner, UIColor* outer, UIColor* stroke,
                   CGFloat strokeWidth, UIEdgeInsets inset) {
    self->topLeftRadius_ = topLeft;
    self->topRightRadius_ = topRight;
    self->bottomLeftRadius_ = bottomLeft;
    self->bottomRightRadius_ = bottomRight;
    self->innerColor_ = inner;
    self->outerColor_ = outer;
    self->innerStrokeColor_ = stroke;
    self->innerStrokeWidth_ = strokeWidth;
    self->contentInset_ = inset;
    return Ref<Spec>(self);
}

Ref<UIColor> innerColor(Spec* self, SEL) {
    return self->innerColor_;
}
Ref<UIColor> outerColor(Spec* self, SEL) {
    return self->outerColor_;
}
Ref<UIColor> innerStrokeColor(Spec* self, SEL) {
    return self->innerStrokeColor_;
}
CGFloat innerStrokeWidth(Spec* self, SEL) {
    return self->innerStrokeWidth_;
}
UIEdgeInsets contentInset(Spec* self, SEL) {
    return self->contentInset_;
}

// Turns NaN and the infinities into 0 and raises negatives to 0. The finite test is needed because
// std::max(NaN, 0) would answer NaN; an infinite radius therefore counts as none instead of being
// cut to kLargest.
CGFloat nonNegative(CGFloat value) {
    return std::isfinite(value) ? std::max(value, CGFloat(0)) : 0;
}

// What the cap insets keep: each side's inset and the larger radius of
// its two corners.
UIEdgeInsets capsOf(const Spec& s) {
    const UIEdgeInsets in = s.contentInset_;
    const auto most = [](CGFloat a, CGFloat b) { return std::max(nonNegative(a), nonNegative(b)); };
    // Radii of 18, 18, 4 and 18 with no inset give 18 on all four sides: the left takes the larger
    // of 18 and 4, the bottom the larger of 4 and 18.
    return UIEdgeInsetsMake(nonNegative(in.top) + most(s.topLeftRadius_, s.topRightRadius_),
                            nonNegative(in.left) + most(s.topLeftRadius_, s.bottomLeftRadius_),
                            nonNegative(in.bottom) +
                                most(s.bottomLeftRadius_, s.bottomRightRadius_),
                            nonNegative(in.right) + most(s.topRightRadius_, s.bottomRightRadius_));
}

// Radii and insets past this many points are cut to it, so that no
// FBRoundedRectImageSpec asks for a bitmap larger than a screen.
constexpr CGFloat kLargest = 1000;

Ref<UIImage> image(Spec* self, SEL) {
    UIEdgeInsets caps = capsOf(*self);
    caps = UIEdgeInsetsMake(std::min(caps.top, kLargest), std::min(caps.left, kLargest),
                            std::min(caps.bottom, kLargest), std::min(caps.right, kLargest));
    // The extra point between the caps is the part that stretches. Caps of 18 make a 37 by 37
    // image; caps cut to 1000 make at most 2001 by 2001.
    const CGSize size = CGSizeMake(caps.left + 1 + caps.right, caps.top + 1 + caps.bottom);
    // Not opaque, so pixels that nothing paints stay transparent.
    UIGraphicsBeginImageContextWithOptions(size, false, 0);
    CGContextRef ctx = UIGraphicsGetCurrentContext();
    if (self->outerColor_) {
        self->outerColor_->setFill();
        CGContextFillRect(ctx, CGRectMake(0, 0, size.width, size.height));
    }
    const UIEdgeInsets in = self->contentInset_;
    const CGRect shape = CGRectMake(nonNegative(in.left), nonNegative(in.top),
                                    size.width - nonNegative(in.left) - nonNegative(in.right),
                                    size.height - nonNegative(in.top) - nonNegative(in.bottom));
    const CornerRadii radii{nonNegative(self->topLeftRadius_), nonNegative(self->topRightRadius_),
                            nonNegative(self->bottomLeftRadius_),
                            nonNegative(self->bottomRightRadius_)};
    if (self->innerColor_) {
        // The inside replaces the outer colour rather than covering it, so
        // that a translucent inside shows what lies under the image.
        CGContextSaveGState(ctx);
        addRoundedRect(ctx, shape, radii);
        CGContextClip(ctx);
        CGContextClearRect(ctx, shape);
        self->innerColor_->setFill();
        CGContextFillRect(ctx, shape);
        // Ends the clip, so the stroke below is not confined by it.
        CGContextRestoreGState(ctx);
    }
    const CGFloat width = self->innerStrokeWidth_;
    if (self->innerStrokeColor_ && width > 0 && std::isfinite(width)) {
        self->innerStrokeColor_->setStroke();
        CGContextSetLineWidth(ctx, width);
        // A stroke straddles its path, so the path moves in by half the width: at width 2 it lies
        // 1 point inside the shape, and the line reaches from the shape's edge to 2 points in.
        const CGRect edge = CGRectMake(shape.origin.x + width / 2, shape.origin.y + width / 2,
                                       shape.size.width - width, shape.size.height - width);
        addRoundedRect(ctx, edge, radii);
        CGContextStrokePath(ctx);
    }
    // The image must be taken before the context ends, while this drawing is still the current
    // one.
    Ref<UIImage> drawn = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return drawn ? drawn->resizableImageWithCapInsets(caps) : nullptr;
}

} // namespace

Class FBRoundedRectImageSpec::define(Class superclass) {
    // Only the three colours are registered as named instance variables; width and inset have
    // getters, and the radii have neither.
    return ClassBuilder<Spec>("FBRoundedRectImageSpec", superclass)
        .method(kFBRoundedRectInitializer, &initSpec)
        .method("innerColor", &innerColor)
        .method("outerColor", &outerColor)
        .method("innerStrokeColor", &innerStrokeColor)
        .method("innerStrokeWidth", &innerStrokeWidth)
        .method("contentInset", &contentInset)
        .method("image", &image)
        .ivar<&Spec::innerColor_>("_innerColor")
        .ivar<&Spec::outerColor_>("_outerColor")
        .ivar<&Spec::innerStrokeColor_>("_innerStrokeColor")
        .build();
}

std::span<const ClassDefinition> roundedRectClassDefinitions() {
    // Static, because the returned span only points at the array, which must outlive the call.
    static const ClassDefinition kDefinitions[] = {
        {"FBRoundedRectImageSpec", "NSObject", &FBRoundedRectImageSpec::define},
    };
    return kDefinitions;
}

} // namespace messenger
