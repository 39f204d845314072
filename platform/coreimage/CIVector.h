// CIVector: up to four numbers, the values Core Image filters take for
// extents, colour-matrix rows and biases.
//
//   Ref<CIVector> extent = CIVector::vectorWithCGRect(CGRectMake(0, 0, 64, 32));
//   extent->Z();  // 64, the width
//
// Vectors are immutable. A vector made from four numbers or from a rectangle
// has a count of 4; components past the count read 0.
#pragma once

#include "coregraphics/CGGeometry.h"
#include "objc/NSObject.h"

class NYX_EXPORT CIVector : public NSObject {
public:
    static Class class_();

    static Ref<CIVector> vectorWithXYZW(CGFloat x, CGFloat y, CGFloat z, CGFloat w) {
        return send<Ref<CIVector>>(class_(), NYX_SEL("vectorWithX:Y:Z:W:"), x, y, z, w);
    }
    // (x, y, width, height) of the rectangle as given, not standardised.
    static Ref<CIVector> vectorWithCGRect(CGRect rect) {
        return send<Ref<CIVector>>(class_(), NYX_SEL("vectorWithCGRect:"), rect);
    }

    CGFloat X() { return send<CGFloat>(this, NYX_SEL("X")); }
    CGFloat Y() { return send<CGFloat>(this, NYX_SEL("Y")); }
    CGFloat Z() { return send<CGFloat>(this, NYX_SEL("Z")); }
    CGFloat W() { return send<CGFloat>(this, NYX_SEL("W")); }
    size_t count() { return send<size_t>(this, NYX_SEL("count")); }
    // The component at `index`, 0 past the count.
    CGFloat valueAtIndex(size_t index) {
        return send<CGFloat>(this, NYX_SEL("valueAtIndex:"), index);
    }

    // The components without a message each, for the filters' own use.
    const CGFloat* components() const { return values_; }

protected:
    CIVector() = default;
    friend class ClassBuilder<CIVector>;
    friend struct CIVectorImp;

    CGFloat values_[4] = {0, 0, 0, 0};
    size_t count_ = 0;
};
