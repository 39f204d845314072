// Drawing contexts: bitmap contexts over a buffer of pixels in one of the
// layouts below, with the graphics state (transform, clip, colours, blend
// mode, alpha) and the drawing calls Core Graphics offers.
//
//   Ref<CGContext> ctx = CGBitmapContextCreate(nullptr, 2, 2, 8, 0, CGColorSpaceCreateDeviceRGB(),
//                                              kCGImageAlphaPremultipliedLast);
//   CGContextSetRGBFillColor(ctx, 1, 0, 0, 0.5);
//   CGContextFillRect(ctx, CGRectMake(0, 0, 1, 1));
//   // bottom-left pixel = buffer row 1, column 0: bytes 0x80 0x00 0x00 0x80
//
// Coordinates: the default space has its origin at the bottom left of the
// bitmap, y up, one unit per pixel; row 0 of the buffer is the top row.
// The buffer holds the layout's bytes after every call, so a caller may read
// (and write) it directly between calls.
//
// Layouts (8 bits per component; bytes in memory order):
//   RGB,  kCGImageAlphaPremultipliedLast, default or 32Big order   R G B A
//   RGB,  kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Big A R G B
//   RGB,  kCGImageAlphaNoneSkipLast, default or 32Big order        R G B (FF)
//   nil space, kCGImageAlphaOnly                                  A
//   device grey, kCGImageAlphaNone                                 G
// Anything else, a size of 0 or above 16384 on a side, more than 256 MiB of
// pixels, or a bytes-per-row too small for the width, gives nil.
#pragma once

#include "CGAffineTransform.h"
#include "CGColor.h"
#include "CGImage.h"
#include "CGPath.h"

#include <memory>

namespace cg {
struct ContextState;
}

class NYX_EXPORT CGContext : public NSObject {
public:
    static Class class_();
    ~CGContext() override;

private:
    CGContext() = default;
    friend class ClassBuilder<CGContext>;
    friend struct CGContextAccess;

    std::unique_ptr<cg::ContextState> state_;
};

using CGContextRef = CGContext*;

enum CGBlendMode : int32_t {
    kCGBlendModeNormal = 0,
    kCGBlendModeMultiply,
    kCGBlendModeScreen,
    kCGBlendModeOverlay,
    kCGBlendModeDarken,
    kCGBlendModeLighten,
    kCGBlendModeColorDodge,
    kCGBlendModeColorBurn,
    kCGBlendModeSoftLight,
    kCGBlendModeHardLight,
    kCGBlendModeDifference,
    kCGBlendModeExclusion,
    kCGBlendModeHue,
    kCGBlendModeSaturation,
    kCGBlendModeColor,
    kCGBlendModeLuminosity,
    kCGBlendModeClear,           // R = 0
    kCGBlendModeCopy,            // R = S
    kCGBlendModeSourceIn,        // R = S·Da
    kCGBlendModeSourceOut,       // R = S·(1 − Da)
    kCGBlendModeSourceAtop,      // R = S·Da + D·(1 − Sa)
    kCGBlendModeDestinationOver, // R = S·(1 − Da) + D
    kCGBlendModeDestinationIn,   // R = D·Sa
    kCGBlendModeDestinationOut,  // R = D·(1 − Sa)
    kCGBlendModeDestinationAtop, // R = S·(1 − Da) + D·Sa
    kCGBlendModeXOR,
    kCGBlendModePlusDarker,
    kCGBlendModePlusLighter,
};

enum CGInterpolationQuality : int32_t {
    kCGInterpolationDefault = 0,
    kCGInterpolationNone = 1,
    kCGInterpolationLow = 2,
    kCGInterpolationMedium = 4,
    kCGInterpolationHigh = 3,
};

// `data` nil: the context allocates and owns its buffer, which reads as
// zeros until drawn on (the zeros are written only if a drawing does not
// replace every pixel first). Otherwise
// the caller's buffer, at least bytesPerRow × height bytes, is drawn into in
// place and must outlive the context. bytesPerRow 0: width × bytes per pixel.
NYX_EXPORT Ref<CGContext> CGBitmapContextCreate(void* data, size_t width, size_t height,
                                                size_t bitsPerComponent, size_t bytesPerRow,
                                                CGColorSpaceRef space, CGBitmapInfo bitmapInfo);
// The caller may read and write through the address between calls; from
// then on every image taken from the context is a copy.
NYX_EXPORT void* CGBitmapContextGetData(CGContextRef ctx);
NYX_EXPORT size_t CGBitmapContextGetWidth(CGContextRef ctx);
NYX_EXPORT size_t CGBitmapContextGetHeight(CGContextRef ctx);
NYX_EXPORT size_t CGBitmapContextGetBitsPerComponent(CGContextRef ctx);
NYX_EXPORT size_t CGBitmapContextGetBitsPerPixel(CGContextRef ctx);
NYX_EXPORT size_t CGBitmapContextGetBytesPerRow(CGContextRef ctx);
NYX_EXPORT CGBitmapInfo CGBitmapContextGetBitmapInfo(CGContextRef ctx);
NYX_EXPORT CGImageAlphaInfo CGBitmapContextGetAlphaInfo(CGContextRef ctx);
NYX_EXPORT CGColorSpaceRef CGBitmapContextGetColorSpace(CGContextRef ctx); // borrowed
// The pixels as they are now; later drawing does not change them. An own
// buffer is shared with the image until the context next writes into it.
NYX_EXPORT Ref<CGImage> CGBitmapContextCreateImage(CGContextRef ctx);

NYX_EXPORT CGContextRef CGContextRetain(CGContextRef ctx);
NYX_EXPORT void CGContextRelease(CGContextRef ctx);

// Graphics state. Saving keeps the transform, the clip, the fill and stroke
// colours, the line width, the blend mode, the alpha and the antialiasing
// and interpolation settings; restoring without a save does nothing. The
// current path is not part of the state.
NYX_EXPORT void CGContextSaveGState(CGContextRef ctx);
NYX_EXPORT void CGContextRestoreGState(CGContextRef ctx);

NYX_EXPORT CGAffineTransform CGContextGetCTM(CGContextRef ctx);
NYX_EXPORT void CGContextTranslateCTM(CGContextRef ctx, CGFloat tx, CGFloat ty);
NYX_EXPORT void CGContextScaleCTM(CGContextRef ctx, CGFloat sx, CGFloat sy);
NYX_EXPORT void CGContextRotateCTM(CGContextRef ctx, CGFloat angle);
// `t` is applied before the current transform.
NYX_EXPORT void CGContextConcatCTM(CGContextRef ctx, CGAffineTransform t);

// Colours. A colour of another model is converted for the context: grey to
// RGB as (w, w, w), RGB to grey by luminance. A pattern colour paints
// nothing. Setting a fill colour space sets the fill colour to that space's
// opaque black.
NYX_EXPORT void CGContextSetFillColorWithColor(CGContextRef ctx, CGColorRef color);
NYX_EXPORT void CGContextSetRGBFillColor(CGContextRef ctx, CGFloat r, CGFloat g, CGFloat b,
                                         CGFloat a);
NYX_EXPORT void CGContextSetGrayFillColor(CGContextRef ctx, CGFloat gray, CGFloat a);
NYX_EXPORT void CGContextSetFillColorSpace(CGContextRef ctx, CGColorSpaceRef space);
NYX_EXPORT void CGContextSetStrokeColorWithColor(CGContextRef ctx, CGColorRef color);
NYX_EXPORT void CGContextSetRGBStrokeColor(CGContextRef ctx, CGFloat r, CGFloat g, CGFloat b,
                                           CGFloat a);
NYX_EXPORT void CGContextSetLineWidth(CGContextRef ctx, CGFloat width);
// kCGBlendModePlusDarker and values outside the enumeration are not held and
// leave the mode as it was.
NYX_EXPORT void CGContextSetBlendMode(CGContextRef ctx, CGBlendMode mode);
// Clamped to 0...1; multiplies everything drawn.
NYX_EXPORT void CGContextSetAlpha(CGContextRef ctx, CGFloat alpha);
NYX_EXPORT void CGContextSetShouldAntialias(CGContextRef ctx, bool antialias);
NYX_EXPORT void CGContextSetInterpolationQuality(CGContextRef ctx, CGInterpolationQuality q);
NYX_EXPORT CGInterpolationQuality CGContextGetInterpolationQuality(CGContextRef ctx);

// The current path, mapped through the transform as each point is added.
NYX_EXPORT void CGContextBeginPath(CGContextRef ctx);
NYX_EXPORT void CGContextMoveToPoint(CGContextRef ctx, CGFloat x, CGFloat y);
NYX_EXPORT void CGContextAddLineToPoint(CGContextRef ctx, CGFloat x, CGFloat y);
NYX_EXPORT void CGContextAddCurveToPoint(CGContextRef ctx, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x,
                                         CGFloat cp2y, CGFloat x, CGFloat y);
NYX_EXPORT void CGContextAddQuadCurveToPoint(CGContextRef ctx, CGFloat cpx, CGFloat cpy, CGFloat x,
                                             CGFloat y);
NYX_EXPORT void CGContextAddRect(CGContextRef ctx, CGRect rect);
NYX_EXPORT void CGContextAddEllipseInRect(CGContextRef ctx, CGRect rect);
NYX_EXPORT void CGContextAddArc(CGContextRef ctx, CGFloat x, CGFloat y, CGFloat radius,
                                CGFloat startAngle, CGFloat endAngle, int clockwise);
NYX_EXPORT void CGContextAddArcToPoint(CGContextRef ctx, CGFloat x1, CGFloat y1, CGFloat x2,
                                       CGFloat y2, CGFloat radius);
NYX_EXPORT void CGContextAddPath(CGContextRef ctx, CGPathRef path);
NYX_EXPORT void CGContextClosePath(CGContextRef ctx);
NYX_EXPORT bool CGContextIsPathEmpty(CGContextRef ctx);

// Painting. Each paints through the clip, with the blend mode and alpha;
// the path calls consume the current path. Pixels outside what is painted
// are never touched, whatever the blend mode.
NYX_EXPORT void CGContextFillPath(CGContextRef ctx);   // non-zero winding
NYX_EXPORT void CGContextEOFillPath(CGContextRef ctx); // even-odd
NYX_EXPORT void CGContextStrokePath(CGContextRef ctx);
NYX_EXPORT void CGContextFillRect(CGContextRef ctx, CGRect rect);
NYX_EXPORT void CGContextFillEllipseInRect(CGContextRef ctx, CGRect rect);
NYX_EXPORT void CGContextStrokeRect(CGContextRef ctx, CGRect rect);
// Makes the rectangle transparent (black for the grey layout, which has no
// alpha), whatever the blend mode and alpha; the clip still applies.
NYX_EXPORT void CGContextClearRect(CGContextRef ctx, CGRect rect);
// The image scaled into `rect`, its top row at the rectangle's top in the
// current (y-up) space: with the default transform it lands upright.
NYX_EXPORT void CGContextDrawImage(CGContextRef ctx, CGRect rect, CGImageRef image);

// Clipping narrows the current clip; only restoring a saved state widens it.
NYX_EXPORT void CGContextClipToRect(CGContextRef ctx, CGRect rect);
NYX_EXPORT void CGContextClip(CGContextRef ctx);   // the current path, non-zero; consumed
NYX_EXPORT void CGContextEOClip(CGContextRef ctx); // even-odd; consumed
// The mask is placed like CGContextDrawImage places an image in `rect`.
// Its coverage: an image with alpha (or alpha only) gives its alpha; a grey
// image gives its grey value (white lets everything through, black
// nothing); an RGB image without alpha gives its luminance. Outside `rect`
// nothing is let through.
NYX_EXPORT void CGContextClipToMask(CGContextRef ctx, CGRect rect, CGImageRef mask);
// The clip's bounds in the current space (the whole bitmap without a clip).
NYX_EXPORT CGRect CGContextGetClipBoundingBox(CGContextRef ctx);
