// A rounded rectangle added to a context's current path, for Messenger's
// drawing (its card images, its message bubbles and the icons the build
// draws for it).
#pragma once

#include "coregraphics/CGContext.h"

#include <algorithm>

namespace messenger {

// The four corners' radii, each at most half the shorter side.
struct CornerRadii {
    CGFloat topLeft, topRight, bottomLeft, bottomRight;
};

// Top-left corner first, then clockwise; in a context whose y grows
// downwards, "top" is the smaller y.
inline void addRoundedRect(CGContextRef ctx, CGRect r, CornerRadii radii) {
    const CGFloat most = std::min(r.size.width / 2, r.size.height / 2);
    const auto limit = [most](CGFloat radius) { return std::clamp(radius, CGFloat(0), most); };
    const CGFloat left = r.origin.x, top = r.origin.y;
    const CGFloat right = left + r.size.width, bottom = top + r.size.height;
    CGContextMoveToPoint(ctx, left + limit(radii.topLeft), top);
    CGContextAddArcToPoint(ctx, right, top, right, bottom, limit(radii.topRight));
    CGContextAddArcToPoint(ctx, right, bottom, left, bottom, limit(radii.bottomRight));
    CGContextAddArcToPoint(ctx, left, bottom, left, top, limit(radii.bottomLeft));
    CGContextAddArcToPoint(ctx, left, top, right, top, limit(radii.topLeft));
    CGContextClosePath(ctx);
}

// Corners of `radius`, at most half the shorter side.
inline void addRoundedRect(CGContextRef ctx, CGRect r, CGFloat radius) {
    addRoundedRect(ctx, r, CornerRadii{radius, radius, radius, radius});
}

} // namespace messenger
