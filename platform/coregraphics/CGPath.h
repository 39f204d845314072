// Paths as objects: an outline built from moves, lines, curves and arcs,
// reference counted, that a context adds to its current path with
// CGContextAddPath (mapped through the context's transform at that moment).
//
//   Ref<CGPath> path = CGPathCreateMutable();
//   CGPathAddRect(path, nullptr, CGRectMake(0, 0, 4, 4));
//   CGContextAddPath(ctx, path);
//   CGContextFillPath(ctx);
//
// Each "Add" takes an optional transform applied to its points before they
// are stored (nullptr: none).
#pragma once

#include "CGPathData.h"
#include "objc/NSObject.h"

class NYX_EXPORT CGPath : public NSObject {
public:
    static Class class_();

private:
    CGPath() = default;
    friend class ClassBuilder<CGPath>;
    friend struct CGPathAccess;

    cg::PathData data_;
};

// The platform tells a path that may change from one that may not; both are
// the same object here.
using CGPathRef = CGPath*;
using CGMutablePathRef = CGPath*;

NYX_EXPORT Ref<CGPath> CGPathCreateMutable();
NYX_EXPORT Ref<CGPath> CGPathCreateCopy(CGPathRef path);
NYX_EXPORT Ref<CGPath> CGPathCreateWithRect(CGRect rect, const CGAffineTransform* m);
NYX_EXPORT Ref<CGPath> CGPathCreateWithEllipseInRect(CGRect rect, const CGAffineTransform* m);
NYX_EXPORT CGPathRef CGPathRetain(CGPathRef path);
NYX_EXPORT void CGPathRelease(CGPathRef path);

NYX_EXPORT void CGPathMoveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x,
                                  CGFloat y);
NYX_EXPORT void CGPathAddLineToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x,
                                     CGFloat y);
NYX_EXPORT void CGPathAddCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m,
                                      CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y,
                                      CGFloat x, CGFloat y);
NYX_EXPORT void CGPathAddQuadCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m,
                                          CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y);
NYX_EXPORT void CGPathAddRect(CGMutablePathRef path, const CGAffineTransform* m, CGRect rect);
NYX_EXPORT void CGPathAddEllipseInRect(CGMutablePathRef path, const CGAffineTransform* m,
                                       CGRect rect);
NYX_EXPORT void CGPathAddArc(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x,
                             CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle,
                             bool clockwise);
NYX_EXPORT void CGPathAddArcToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x1,
                                    CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius);
NYX_EXPORT void CGPathAddPath(CGMutablePathRef path, const CGAffineTransform* m, CGPathRef other);
NYX_EXPORT void CGPathCloseSubpath(CGMutablePathRef path);

NYX_EXPORT bool CGPathIsEmpty(CGPathRef path);
// CGPointZero when the path has no current point.
NYX_EXPORT CGPoint CGPathGetCurrentPoint(CGPathRef path);

namespace cg {
// The outline inside a path, for the context. Nil path: nullptr.
NYX_EXPORT const PathData* pathData(CGPathRef path);
} // namespace cg
