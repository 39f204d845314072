// Core Graphics' scalar and geometry types: CGFloat, CGPoint, CGSize and
// CGRect, their constructors and comparisons, and the type encodings that let
// them travel through message sends by value.
#pragma once

#include "objc/TypeEncoding.h"

using CGFloat = double;

struct CGPoint {
    CGFloat x = 0;
    CGFloat y = 0;

    friend constexpr bool operator==(const CGPoint&, const CGPoint&) = default;
};

struct CGSize {
    CGFloat width = 0;
    CGFloat height = 0;

    friend constexpr bool operator==(const CGSize&, const CGSize&) = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;

    friend constexpr bool operator==(const CGRect&, const CGRect&) = default;
};

inline constexpr CGPoint CGPointZero{};
inline constexpr CGSize CGSizeZero{};
inline constexpr CGRect CGRectZero{};

constexpr CGPoint CGPointMake(CGFloat x, CGFloat y) {
    return {x, y};
}

constexpr CGSize CGSizeMake(CGFloat width, CGFloat height) {
    return {width, height};
}

constexpr CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
    return {{x, y}, {width, height}};
}

constexpr bool CGPointEqualToPoint(CGPoint a, CGPoint b) {
    return a == b;
}

constexpr bool CGSizeEqualToSize(CGSize a, CGSize b) {
    return a == b;
}

constexpr bool CGRectEqualToRect(CGRect a, CGRect b) {
    return a == b;
}

// The edges below read a rectangle as the platform does: a negative width or
// height extends the rectangle from its origin toward smaller coordinates.
constexpr CGFloat CGRectGetMinX(CGRect r) {
    return r.size.width < 0 ? r.origin.x + r.size.width : r.origin.x;
}

constexpr CGFloat CGRectGetMinY(CGRect r) {
    return r.size.height < 0 ? r.origin.y + r.size.height : r.origin.y;
}

constexpr CGFloat CGRectGetWidth(CGRect r) {
    return r.size.width < 0 ? -r.size.width : r.size.width;
}

constexpr CGFloat CGRectGetHeight(CGRect r) {
    return r.size.height < 0 ? -r.size.height : r.size.height;
}

constexpr CGFloat CGRectGetMaxX(CGRect r) {
    return CGRectGetMinX(r) + CGRectGetWidth(r);
}

constexpr CGFloat CGRectGetMaxY(CGRect r) {
    return CGRectGetMinY(r) + CGRectGetHeight(r);
}

constexpr CGFloat CGRectGetMidX(CGRect r) {
    return CGRectGetMinX(r) + CGRectGetWidth(r) / 2;
}

constexpr CGFloat CGRectGetMidY(CGRect r) {
    return CGRectGetMinY(r) + CGRectGetHeight(r) / 2;
}

constexpr bool CGRectIsEmpty(CGRect r) {
    return r.size.width == 0 || r.size.height == 0;
}

NYX_ENCODE(CGPoint, "{CGPoint=dd}");
NYX_ENCODE(CGSize, "{CGSize=dd}");
NYX_ENCODE(CGRect, "{CGRect={CGPoint=dd}{CGSize=dd}}");
