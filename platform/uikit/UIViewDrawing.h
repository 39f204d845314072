// How a view draws its own content in UIKit's drawing library: a private
// method that the library adds to UIKit's classes as a category when it is
// loaded, so that each class draws itself and a subclass that draws
// differently overrides it. The renderer (UIViewRendering.h) only walks the
// tree and sends it.
//
//   void drawStripe(UIView* self, SEL, cairo_t* cr, CGRect bounds) {
//       cairo_set_source_rgb(cr, 1, 0, 0);
//       cairo_rectangle(cr, bounds.origin.x, bounds.origin.y, 2, bounds.size.height);
//       cairo_fill(cr);
//   }
//   class_addMethod(cls, UIViewDrawContentSelector(), &drawStripe);
//
// The method is "_nyx_drawContentInContext:bounds:": private (the
// underscore) and the stand-in's own (the prefix), so that it meets no
// selector of the platform's, the app's or an add-on's. What the library's
// classes draw with it:
//   UIView        through -drawRect: when the view's class answers it (UIView
//                 itself has none), in an image context (below); else nothing
//   UIImageView   its image (UIImageViewDrawContent), in an image context;
//                 a subclass's -drawRect: is not sent, as on the platform
//   UILabel, UITextField, UITextView   their text (UITextDrawing.h)
// A class that inherits the method draws as its superclass does.
#pragma once

#include "UIView.h"
#include "coregraphics/CGContext.h"

#include <cairo.h>
#include <functional>

// The cairo context a view draws its content into, in method signatures.
template <>
struct TypeEncoding<cairo_t*> {
    static constexpr std::string_view value = "^{_cairo=}";
};

// The drawing method's selector, "_nyx_drawContentInContext:bounds:".
inline SEL UIViewDrawContentSelector() {
    return NYX_SEL("_nyx_drawContentInContext:bounds:");
}

// An implementation of the drawing method. It is sent with the context's
// user space set to the view's own (points, y down, so the bounds origin is
// where the view's top-left corner shows), the context already cut to the
// bounds, the background drawn and the subviews not yet; the context's
// state must be as it was when the method returns. `bounds` is the view's
// bounds as the renderer read them. Main thread only.
using UIViewContentDrawing = void (*)(UIView* self, SEL _cmd, cairo_t* cr, CGRect bounds);

// Sends the drawing method to `view`: whatever its class (or the nearest
// superclass that has one) implements. Nothing for nil.
NYX_EXPORT void UIViewDrawContent(UIView* view, cairo_t* cr, CGRect bounds);

// Content that UIKit draws through a Core Graphics context (an image view's
// image, a view's -drawRect:) goes into an image context of `bounds` at the
// pixels per point of `cr`, current (UIGraphicsGetCurrentContext) while
// `draw` runs and set up in the view's own coordinates; its image is then
// composited onto `cr` like any other content, so that the view's alpha,
// its clip and those of its superviews apply to it as well. Empty bounds
// draw nothing and do not call `draw`.
NYX_EXPORT void UIViewDrawThroughImageContext(cairo_t* cr, CGRect bounds,
                                              const std::function<void(CGContextRef)>& draw);
