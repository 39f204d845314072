// A rounded rectangle added to a context's current path, for Messenger's
// drawing (its card images and the icons the build draws for it).
#pragma once

#include "coregraphics/CGContext.h"

#include <algorithm>

namespace messenger {

// Corners of `radius`, at most half the shorter side.
inline void addRoundedRect(CGContextRef ctx, CGRect r, CGFloat radius) {
    radius = std::min({radius, r.size.width / 2, r.size.height / 2});
    const CGFloat left = r.origin.x, top = r.origin.y;
    const CGFloat right = left + r.size.width, bottom = top + r.size.height;
    CGContextMoveToPoint(ctx, left + radius, top);
    CGContextAddArcToPoint(ctx, right, top, right, bottom, radius);
    CGContextAddArcToPoint(ctx, right, bottom, left, bottom, radius);
    CGContextAddArcToPoint(ctx, left, bottom, left, top, radius);
    CGContextAddArcToPoint(ctx, left, top, right, top, radius);
    CGContextClosePath(ctx);
}

} // namespace messenger
