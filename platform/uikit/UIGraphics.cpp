// The per-thread context stack and image contexts.
#include "UIGraphics.h"

#include "UIScreen.h"

#include <cmath>
#include <vector>

namespace {

// Keeps the contexts that drawing goes to in a stack for each thread, whose last entry is the
// current one. Beginning an image context or pushing a context adds an entry, and drawing and
// image capture look only at the top. Each entry records how it was added, so that ending and
// popping remove only their own kind. Calls must therefore nest: an entry of the other kind on top
// makes either removal do nothing.
struct StackEntry {
    Ref<CGContext> context;
    bool imageContext = false;
    CGFloat scale = 1;
};

std::vector<StackEntry>& stack() {
    thread_local std::vector<StackEntry> entries;
    return entries;
}

// Points to whole pixels; a hair of tolerance keeps 8.0000001 × 3 at 24.
size_t pixelsFor(CGFloat points, CGFloat scale) {
    const CGFloat pixels = std::ceil(points * scale - 1e-6);
    // NaN, infinities and anything not above zero give 0, which the caller takes as no bitmap.
    return pixels > 0 && std::isfinite(pixels) ? static_cast<size_t>(pixels) : 0;
}

} // namespace

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool /*opaque*/, CGFloat scale) {
    // Written as a negation so that NaN also selects the screen's scale.
    if (!(scale > 0)) {
        scale = UIScreen::mainScreen()->scale();
    }
    const size_t width = pixelsFor(size.width, scale);
    const size_t height = pixelsFor(size.height, scale);
    Ref<CGContext> ctx =
        width && height
            ? CGBitmapContextCreate(nullptr, width, height, 8, 0, CGColorSpaceCreateDeviceRGB(),
                                    kCGImageAlphaPremultipliedLast | kCGBitmapByteOrder32Big)
            : nullptr;
    if (!ctx) {
        return;
    }
    // A point's y lands on height − scale · y: with 40 pixels at scale 2, y = 0 maps to 40 and y =
    // 20 to 0.
    CGContextTranslateCTM(ctx, 0, static_cast<CGFloat>(height));
    CGContextScaleCTM(ctx, scale, -scale);
    stack().push_back({std::move(ctx), true, scale});
}

void UIGraphicsBeginImageContext(CGSize size) {
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
}

CGContextRef UIGraphicsGetCurrentContext() {
    // The pointer is borrowed from the stack's reference; a caller keeping it beyond the pop must
    // retain it.
    return stack().empty() ? nullptr : stack().back().context.get();
}

Ref<UIImage> UIGraphicsGetImageFromCurrentImageContext() {
    if (stack().empty() || !stack().back().imageContext) {
        return nullptr;
    }
    const StackEntry& top = stack().back();
    Ref<CGImage> pixels = CGBitmapContextCreateImage(top.context);
    return UIImage::imageWithCGImage(pixels, top.scale, UIImageOrientationUp);
}

void UIGraphicsEndImageContext() {
    if (!stack().empty() && stack().back().imageContext) {
        stack().pop_back();
    }
}

void UIGraphicsPushContext(CGContextRef ctx) {
    if (ctx) {
        stack().push_back({ctx, false, 1});
    }
}

void UIGraphicsPopContext() {
    if (!stack().empty() && !stack().back().imageContext) {
        stack().pop_back();
    }
}

void UIRectFill(CGRect rect) {
    UIRectFillUsingBlendMode(rect, kCGBlendModeCopy);
}

void UIRectFillUsingBlendMode(CGRect rect, CGBlendMode mode) {
    CGContextRef ctx = UIGraphicsGetCurrentContext();
    // Saving and restoring keeps the caller's blend mode unchanged after the fill.
    CGContextSaveGState(ctx);
    CGContextSetBlendMode(ctx, mode);
    CGContextFillRect(ctx, rect);
    CGContextRestoreGState(ctx);
}
