// UIKit's drawing functions: image contexts, the per-thread stack of
// current contexts, and rectangle fills with the current colour.
//
//   UIGraphicsBeginImageContextWithOptions(CGSizeMake(10, 20), false, 0);  // screen scale
//   UIColor::redColor()->setFill();
//   UIRectFill(CGRectMake(0, 0, 10, 10));                                   // top half
//   Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
//   UIGraphicsEndImageContext();
//
// An image context is an RGBA bitmap (premultiplied last) of size × scale
// pixels whose transform is flipped relative to Core Graphics' own: origin
// at the top left, y down, in points (CTM = scale(s, −s) after
// translate(0, height · s)). Each thread has its own stack; a context is
// current on the thread that pushed it until it is popped.
#pragma once

#include "UIImage.h"
#include "coregraphics/CGContext.h"

// scale 0 (or less) is the main screen's scale. `opaque` is accepted and
// the bitmap keeps its alpha all the same. A size that gives no pixel pushes
// nothing.
NYX_EXPORT void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale);
// At scale 1, not opaque.
NYX_EXPORT void UIGraphicsBeginImageContext(CGSize size);
// The top of this thread's stack, or nil.
NYX_EXPORT CGContextRef UIGraphicsGetCurrentContext();
// The top image context's pixels as an image at its scale; nil when the top
// of the stack is not an image context.
NYX_EXPORT Ref<UIImage> UIGraphicsGetImageFromCurrentImageContext();
// Pops the top of the stack when it is an image context; otherwise nothing.
NYX_EXPORT void UIGraphicsEndImageContext();
// Makes any context current, retained while on the stack; PopContext takes
// it off again when it is the top (an image context is ended, not popped).
NYX_EXPORT void UIGraphicsPushContext(CGContextRef ctx);
NYX_EXPORT void UIGraphicsPopContext();

// Fills with the current context's fill colour: UIRectFill with the copy
// blend mode (the colour replaces what is there), the other with `mode`.
NYX_EXPORT void UIRectFill(CGRect rect);
NYX_EXPORT void UIRectFillUsingBlendMode(CGRect rect, CGBlendMode mode);
