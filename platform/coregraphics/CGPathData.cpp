// Building outlines: arcs as cubic curves, tangent arcs from three points.
#include "CGPathData.h"

#include <cmath>
#include <numbers>

namespace cg {

void PathData::moveTo(CGPoint p, const CGAffineTransform& m) {
    current_ = subpathStart_ = CGPointApplyAffineTransform(p, m);
    hasCurrent_ = true;
    elements_.push_back({PathOp::move, {current_}});
}

void PathData::lineTo(CGPoint p, const CGAffineTransform& m) {
    if (!hasCurrent_) {
        moveTo(p, m);
        return;
    }
    current_ = CGPointApplyAffineTransform(p, m);
    elements_.push_back({PathOp::line, {current_}});
}

void PathData::curveTo(CGPoint c1, CGPoint c2, CGPoint end, const CGAffineTransform& m) {
    if (!hasCurrent_) {
        moveTo(c1, m);
    }
    current_ = CGPointApplyAffineTransform(end, m);
    elements_.push_back(
        {PathOp::curve,
         {CGPointApplyAffineTransform(c1, m), CGPointApplyAffineTransform(c2, m), current_}});
}

void PathData::quadTo(CGPoint c, CGPoint end, const CGAffineTransform& m) {
    // The current point is stored mapped; the curve is raised in the mapped
    // space, where a quadratic's cubic form is the same affine combination.
    if (!hasCurrent_) {
        moveTo(c, m);
    }
    const CGPoint p0 = current_;
    const CGPoint q = CGPointApplyAffineTransform(c, m);
    const CGPoint p3 = CGPointApplyAffineTransform(end, m);
    const CGPoint c1{p0.x + 2.0 / 3.0 * (q.x - p0.x), p0.y + 2.0 / 3.0 * (q.y - p0.y)};
    const CGPoint c2{p3.x + 2.0 / 3.0 * (q.x - p3.x), p3.y + 2.0 / 3.0 * (q.y - p3.y)};
    curveTo(c1, c2, p3, CGAffineTransformIdentity);
}

void PathData::close() {
    if (!hasCurrent_ || elements_.empty() || elements_.back().op == PathOp::close) {
        return;
    }
    elements_.push_back({PathOp::close, {subpathStart_}});
    current_ = subpathStart_;
}

void PathData::addRect(CGRect r, const CGAffineTransform& m) {
    const CGFloat x0 = CGRectGetMinX(r), y0 = CGRectGetMinY(r);
    const CGFloat x1 = CGRectGetMaxX(r), y1 = CGRectGetMaxY(r);
    moveTo({x0, y0}, m);
    lineTo({x1, y0}, m);
    lineTo({x1, y1}, m);
    lineTo({x0, y1}, m);
    close();
}

void PathData::addEllipse(CGRect r, const CGAffineTransform& m) {
    const CGFloat rx = CGRectGetWidth(r) / 2, ry = CGRectGetHeight(r) / 2;
    if (rx == 0 || ry == 0) {
        return;
    }
    // A unit circle stretched by the rectangle's half sides.
    CGAffineTransform unit = CGAffineTransformConcat(
        CGAffineTransformMake(rx, 0, 0, ry, CGRectGetMidX(r), CGRectGetMidY(r)), m);
    moveTo({1, 0}, unit);
    for (int i = 0; i < 4; ++i) {
        arcSegment({0, 0}, 1, i * std::numbers::pi / 2, (i + 1) * std::numbers::pi / 2, unit);
    }
    close();
}

void PathData::arcSegment(CGPoint o, CGFloat radius, CGFloat a0, CGFloat a1,
                          const CGAffineTransform& m) {
    // A cubic through the ends whose handles are k·r long along the tangents,
    // k = 4/3·tan(θ/4): exact at the ends and the middle.
    const CGFloat k = 4.0 / 3.0 * std::tan((a1 - a0) / 4);
    const CGPoint p0{o.x + radius * std::cos(a0), o.y + radius * std::sin(a0)};
    const CGPoint p3{o.x + radius * std::cos(a1), o.y + radius * std::sin(a1)};
    const CGPoint c1{p0.x - k * radius * std::sin(a0), p0.y + k * radius * std::cos(a0)};
    const CGPoint c2{p3.x + k * radius * std::sin(a1), p3.y - k * radius * std::cos(a1)};
    curveTo(c1, c2, p3, m);
}

void PathData::addArc(CGPoint o, CGFloat radius, CGFloat start, CGFloat end, bool clockwise,
                      const CGAffineTransform& m) {
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(radius)) {
        return;
    }
    radius = std::fabs(radius);
    constexpr CGFloat kTurn = 2 * std::numbers::pi;
    // The sweep, signed by direction and at most one full turn.
    CGFloat sweep = end - start;
    if (clockwise) {
        sweep = sweep > 0 ? std::fmod(sweep, kTurn) - kTurn : std::fmax(sweep, -kTurn);
        if (sweep < -kTurn) {
            sweep += kTurn;
        }
    } else {
        sweep = sweep < 0 ? std::fmod(sweep, kTurn) + kTurn : std::fmin(sweep, kTurn);
        if (sweep > kTurn) {
            sweep -= kTurn;
        }
    }
    const CGPoint first{o.x + radius * std::cos(start), o.y + radius * std::sin(start)};
    if (hasCurrent_) {
        lineTo(first, m);
    } else {
        moveTo(first, m);
    }
    const int segments =
        std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kTurn / 4) - 1e-9)));
    for (int i = 0; i < segments && sweep != 0; ++i) {
        arcSegment(o, radius, start + sweep * i / segments, start + sweep * (i + 1) / segments, m);
    }
}

void PathData::addArcToPoint(CGPoint p1, CGPoint p2, CGFloat radius, const CGAffineTransform& m) {
    if (!hasCurrent_) {
        moveTo(p1, m);
        return;
    }
    // The tangent geometry is worked out where the arguments live, so the
    // current point is taken back through the inverse of `m`.
    const CGPoint p0 = CGPointApplyAffineTransform(current_, CGAffineTransformInvert(m));
    const CGFloat ux = p0.x - p1.x, uy = p0.y - p1.y;
    const CGFloat vx = p2.x - p1.x, vy = p2.y - p1.y;
    const CGFloat lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    const CGFloat cross = ux * vy - uy * vx;
    if (radius <= 0 || lu == 0 || lv == 0 || std::fabs(cross) < 1e-12 * lu * lv) {
        lineTo(p1, m);
        return;
    }
    const CGFloat cosTheta = (ux * vx + uy * vy) / (lu * lv);
    const CGFloat theta = std::acos(std::fmax(-1.0, std::fmin(1.0, cosTheta)));
    const CGFloat tangent = radius / std::tan(theta / 2);
    const CGPoint t0{p1.x + ux / lu * tangent, p1.y + uy / lu * tangent};
    const CGPoint t1{p1.x + vx / lv * tangent, p1.y + vy / lv * tangent};
    // The centre lies on the bisector, radius/sin(θ/2) from the corner.
    const CGFloat bx = ux / lu + vx / lv, by = uy / lu + vy / lv;
    const CGFloat lb = std::hypot(bx, by);
    const CGFloat dist = radius / std::sin(theta / 2);
    const CGPoint o{p1.x + bx / lb * dist, p1.y + by / lb * dist};
    const CGFloat a0 = std::atan2(t0.y - o.y, t0.x - o.x);
    const CGFloat a1 = std::atan2(t1.y - o.y, t1.x - o.x);
    // Turning left (cross < 0 seen from p0 to p1 to p2 in y-up terms) runs
    // the arc counter-clockwise.
    addArc(o, radius, a0, a1, cross > 0, m);
}

void PathData::append(const PathData& other, const CGAffineTransform& m) {
    for (const PathElement& e : other.elements_) {
        switch (e.op) {
        case PathOp::move:
            moveTo(e.points[0], m);
            break;
        case PathOp::line:
            lineTo(e.points[0], m);
            break;
        case PathOp::curve:
            curveTo(e.points[0], e.points[1], e.points[2], m);
            break;
        case PathOp::close:
            close();
            break;
        }
    }
}

void PathData::clear() {
    elements_.clear();
    hasCurrent_ = false;
}

} // namespace cg
