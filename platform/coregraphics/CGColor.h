// Colours as Core Graphics holds them: a colour space and that space's
// components followed by alpha. A colour is an immutable, reference-counted
// runtime object, so it can be held in Ref<> and stored like any object.
//
//   Ref<CGColorSpace> rgb = CGColorSpaceCreateDeviceRGB();
//   const CGFloat red[] = {1.0, 0.0, 0.0, 1.0};
//   Ref<CGColor> c = CGColorCreate(rgb, red);
//   CGColorGetNumberOfComponents(c);   // 4
#pragma once

#include "CGColorSpace.h"

#include <array>

class NYX_EXPORT CGColor : public NSObject {
public:
    static Class class_();

    // Grey has 2 components, RGB 4 and a pattern 1 (alpha only).
    static constexpr size_t kMaxComponents = 4;

private:
    CGColor() = default;
    friend class ClassBuilder<CGColor>;
    friend struct CGColorAccess;

    Ref<CGColorSpace> space_;
    std::array<CGFloat, kMaxComponents> components_{};
    size_t count_ = 0;
};

// Borrowed, as the platform's functions take and hand out colours.
using CGColorRef = CGColor*;

// A colour of `space` with CGColorSpaceGetNumberOfComponents(space) + 1
// values read from `components` (the last is alpha), copied and kept as given
// (not clamped). A pattern space takes the alpha alone; the pattern's content
// is not part of the colour here, and the caller that made it keeps it. Nil
// for a nil space, nil components or a model this stand-in does not hold
// (CMYK, Lab and the like).
NYX_EXPORT Ref<CGColor> CGColorCreate(CGColorSpaceRef space, const CGFloat* components);

// The components, alpha last. The pointer stays valid while the colour lives.
// Nil for a nil colour.
NYX_EXPORT const CGFloat* CGColorGetComponents(CGColorRef color);
NYX_EXPORT size_t CGColorGetNumberOfComponents(CGColorRef color);
// The last component; 0 for a nil colour.
NYX_EXPORT CGFloat CGColorGetAlpha(CGColorRef color);
// Borrowed from the colour, which keeps its space alive.
NYX_EXPORT CGColorSpaceRef CGColorGetColorSpace(CGColorRef color);

// The same object (two nils included), or two colours of the same model with
// equal components. Pattern colours carry no pattern content here, so two
// distinct pattern colours are never equal.
NYX_EXPORT bool CGColorEqualToColor(CGColorRef a, CGColorRef b);

// For a reference held by hand: each Retain is balanced by one Release.
NYX_EXPORT CGColorRef CGColorRetain(CGColorRef color);
NYX_EXPORT void CGColorRelease(CGColorRef color);
