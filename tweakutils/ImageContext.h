// An image context opened for the length of a scope, for the category
// routines that draw new images.
//
//   ImageContext drawing(CGSizeMake(w, h), 0);
//   if (!drawing) return nullptr;        // no pixel to draw, or too large
//   UIRectFill(...);
//   return drawing.image();
//
// UIKit pushes nothing for a size that gives no pixel (or one too large for
// a bitmap), and the current context is then whatever the caller had, so
// a routine must not draw, take an image or end a context in that case:
// this object knows whether its own context is the one on top.
#pragma once

#include "uikit/UIGraphics.h"

namespace tweakutils {

class ImageContext {
public:
    ImageContext(CGSize size, CGFloat scale) {
        CGContextRef before = UIGraphicsGetCurrentContext();
        UIGraphicsBeginImageContextWithOptions(size, false, scale);
        ctx_ = UIGraphicsGetCurrentContext();
        if (ctx_ == before) {
            ctx_ = nullptr;
        }
    }
    ~ImageContext() {
        if (ctx_) {
            UIGraphicsEndImageContext();
        }
    }
    ImageContext(const ImageContext&) = delete;
    ImageContext& operator=(const ImageContext&) = delete;

    explicit operator bool() const { return ctx_ != nullptr; }
    CGContextRef context() const { return ctx_; }
    // The pixels drawn so far, at the context's scale.
    Ref<UIImage> image() const { return UIGraphicsGetImageFromCurrentImageContext(); }

private:
    CGContextRef ctx_ = nullptr; // borrowed: the stack holds it while it is open
};

} // namespace tweakutils
