// The outline shared by CGPath and a context's current path: moves, lines,
// cubic curves and closes, already in the space they were added for. Arcs
// become cubic curves (at most a quarter turn each) as they are added, so a
// later transform of the whole outline keeps them exact.
#pragma once

#include "CGAffineTransform.h"
#include "objc/Runtime.h"

#include <vector>

namespace cg {

enum class PathOp { move, line, curve, close };

struct PathElement {
    PathOp op;
    CGPoint points[3]; // line, move: [0]; curve: control, control, end
};

class NYX_EXPORT PathData {
public:
    // Every point is mapped through `m` before it is stored; arcs are built
    // in the untransformed space and their curves then mapped.
    void moveTo(CGPoint p, const CGAffineTransform& m);
    void lineTo(CGPoint p, const CGAffineTransform& m);
    void curveTo(CGPoint c1, CGPoint c2, CGPoint end, const CGAffineTransform& m);
    void quadTo(CGPoint c, CGPoint end, const CGAffineTransform& m);
    void close();
    void addRect(CGRect r, const CGAffineTransform& m);
    void addEllipse(CGRect r, const CGAffineTransform& m);
    // Angles in radians; `clockwise` in a y-up space, so angles decrease.
    // A line joins the current point, if there is one, to the arc's start.
    void addArc(CGPoint centre, CGFloat radius, CGFloat start, CGFloat end, bool clockwise,
                const CGAffineTransform& m);
    // The arc of `radius` tangent to the line from the current point to p1
    // and to the line from p1 to p2; a straight line to p1 when the three
    // points are in line or the radius is 0. No current point: a move to p1.
    void addArcToPoint(CGPoint p1, CGPoint p2, CGFloat radius, const CGAffineTransform& m);
    // Appends `other`'s elements, each mapped through `m`.
    void append(const PathData& other, const CGAffineTransform& m);

    bool empty() const { return elements_.empty(); }
    bool hasCurrentPoint() const { return hasCurrent_; }
    CGPoint currentPoint() const { return current_; }
    const std::vector<PathElement>& elements() const { return elements_; }
    void clear();

private:
    void arcSegment(CGPoint centre, CGFloat radius, CGFloat a0, CGFloat a1,
                    const CGAffineTransform& m);

    std::vector<PathElement> elements_;
    CGPoint current_;
    CGPoint subpathStart_;
    bool hasCurrent_ = false;
};

} // namespace cg
