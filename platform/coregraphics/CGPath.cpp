// Path objects over the shared outline builder.
#include "CGPath.h"

#include "CGObject.h"
#include "objc/Class.h"

// Wraps the outline builder in a reference-counted object behind C-style functions. Each adding
// function passes a lambda to edit, which finds the path's PathData through CGPathAccess and runs
// the lambda on it; a null path makes the call do nothing. Points are stored already mapped
// through the call's transform, so later calls continue from a mapped current point.
struct CGPathAccess {
    static cg::PathData* data(CGPathRef path) { return path ? &path->data_ : nullptr; }
};

namespace {

// Lets callers pass nullptr for no transform, since PathData takes its transform by reference.
CGAffineTransform orIdentity(const CGAffineTransform* m) {
    return m ? *m : CGAffineTransformIdentity;
}

template <class F>
void edit(CGMutablePathRef path, F&& f) {
    if (cg::PathData* data = CGPathAccess::data(path)) {
        f(*data);
    }
}

} // namespace

Class CGPath::class_() {
    // Built on the first call and shared from then on, so every path has the same class.
    static const Class cls = ClassBuilder<CGPath>("CGPath", NSObject::class_()).build();
    return cls;
}

Ref<CGPath> CGPathCreateMutable() {
    return objc_new<CGPath>(CGPath::class_());
}

Ref<CGPath> CGPathCreateCopy(CGPathRef path) {
    if (!path) {
        return nullptr;
    }
    // The elements are copied by value, so later edits to either path leave the other alone.
    Ref<CGPath> copy = CGPathCreateMutable();
    *CGPathAccess::data(copy) = *CGPathAccess::data(path);
    return copy;
}

Ref<CGPath> CGPathCreateWithRect(CGRect rect, const CGAffineTransform* m) {
    Ref<CGPath> path = CGPathCreateMutable();
    CGPathAddRect(path, m, rect);
    return path;
}

Ref<CGPath> CGPathCreateWithEllipseInRect(CGRect rect, const CGAffineTransform* m) {
    Ref<CGPath> path = CGPathCreateMutable();
    CGPathAddEllipseInRect(path, m, rect);
    return path;
}

CGPathRef CGPathRetain(CGPathRef path) {
    return cg::retainObject(path);
}

void CGPathRelease(CGPathRef path) {
    cg::releaseObject(path);
}

void CGPathMoveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y) {
    edit(path, [&](cg::PathData& d) { d.moveTo({x, y}, orIdentity(m)); });
}

// With no current point this becomes a move, so the outline still starts properly.
void CGPathAddLineToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y) {
    edit(path, [&](cg::PathData& d) { d.lineTo({x, y}, orIdentity(m)); });
}

void CGPathAddCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat cp1x,
                           CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y) {
    edit(path, [&](cg::PathData& d) {
        d.curveTo({cp1x, cp1y}, {cp2x, cp2y}, {x, y}, orIdentity(m));
    });
}

void CGPathAddQuadCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat cpx,
                               CGFloat cpy, CGFloat x, CGFloat y) {
    edit(path, [&](cg::PathData& d) { d.quadTo({cpx, cpy}, {x, y}, orIdentity(m)); });
}

void CGPathAddRect(CGMutablePathRef path, const CGAffineTransform* m, CGRect rect) {
    edit(path, [&](cg::PathData& d) { d.addRect(rect, orIdentity(m)); });
}

void CGPathAddEllipseInRect(CGMutablePathRef path, const CGAffineTransform* m, CGRect rect) {
    edit(path, [&](cg::PathData& d) { d.addEllipse(rect, orIdentity(m)); });
}

// Clockwise from 0 to π/2 goes the long way round: the sweep becomes -3π/2, stored as three
// quarter-turn curves.
void CGPathAddArc(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y,
                  CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise) {
    edit(path, [&](cg::PathData& d) {
        d.addArc({x, y}, radius, startAngle, endAngle, clockwise, orIdentity(m));
    });
}

void CGPathAddArcToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x1, CGFloat y1,
                         CGFloat x2, CGFloat y2, CGFloat radius) {
    edit(path, [&](cg::PathData& d) {
        d.addArcToPoint({x1, y1}, {x2, y2}, radius, orIdentity(m));
    });
}

void CGPathAddPath(CGMutablePathRef path, const CGAffineTransform* m, CGPathRef other) {
    if (const cg::PathData* o = cg::pathData(other)) {
        // Appending a path to itself would otherwise grow the vector being walked, which can
        // reallocate it mid-loop.
        const cg::PathData copy = *o; // `other` may be `path` itself
        edit(path, [&](cg::PathData& d) { d.append(copy, orIdentity(m)); });
    }
}

// Moves the current point back to the subpath's start; a second close in a row adds nothing.
void CGPathCloseSubpath(CGMutablePathRef path) {
    edit(path, [](cg::PathData& d) { d.close(); });
}

// Counts stored elements, so a path holding a lone move is not empty.
bool CGPathIsEmpty(CGPathRef path) {
    return !path || CGPathAccess::data(path)->empty();
}

// The point is in stored space: a move to (1, 2) under a translation by (10, 0) reads back as (11,
// 2).
CGPoint CGPathGetCurrentPoint(CGPathRef path) {
    const cg::PathData* d = cg::pathData(path);
    return d && d->hasCurrentPoint() ? d->currentPoint() : CGPointZero;
}

namespace cg {
// The pointer refers into the path object, so it must not outlive it.
const PathData* pathData(CGPathRef path) {
    return CGPathAccess::data(path);
}
} // namespace cg
