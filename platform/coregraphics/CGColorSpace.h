// Colour spaces: the model that says how a colour's components are read.
// Device grey and device RGB are shared instances; a pattern space wraps an
// optional base space for the colour its pattern is painted in.
#pragma once

#include "CGGeometry.h"
#include "objc/NSObject.h"

#include <cstddef>
#include <cstdint>

enum CGColorSpaceModel : int32_t {
    kCGColorSpaceModelUnknown = -1,
    kCGColorSpaceModelMonochrome = 0,
    kCGColorSpaceModelRGB = 1,
    kCGColorSpaceModelCMYK = 2,
    kCGColorSpaceModelLab = 3,
    kCGColorSpaceModelDeviceN = 4,
    kCGColorSpaceModelIndexed = 5,
    kCGColorSpaceModelPattern = 6,
    kCGColorSpaceModelXYZ = 7,
};

// A colour space is a runtime object, so it can be retained with Ref<> and
// stored in collections. It is immutable once made.
class NYX_EXPORT CGColorSpace : public NSObject {
public:
    static Class class_();

private:
    CGColorSpace() = default;
    friend class ClassBuilder<CGColorSpace>;
    friend struct CGColorSpaceAccess;

    CGColorSpaceModel model_ = kCGColorSpaceModelUnknown;
    Ref<CGColorSpace> base_;
};

// Borrowed, as the platform's "Get" functions hand it out.
using CGColorSpaceRef = CGColorSpace*;

// "Create" results are owned by the caller. Device grey and RGB answer the
// same shared space on every call, so colours made from separate calls share
// it.
NYX_EXPORT Ref<CGColorSpace> CGColorSpaceCreateDeviceRGB();
NYX_EXPORT Ref<CGColorSpace> CGColorSpaceCreateDeviceGray();
// A pattern space; `base` (may be nil) is the space of the colour that paints
// an uncoloured pattern. A coloured pattern has no base.
NYX_EXPORT Ref<CGColorSpace> CGColorSpaceCreatePattern(CGColorSpaceRef base);

// Nil spaces answer kCGColorSpaceModelUnknown, 0 components and a nil base.
NYX_EXPORT CGColorSpaceModel CGColorSpaceGetModel(CGColorSpaceRef space);
// The colour components a colour of this space has, alpha excluded: 1 for
// grey, 3 for RGB and 0 for a pattern.
NYX_EXPORT size_t CGColorSpaceGetNumberOfComponents(CGColorSpaceRef space);
NYX_EXPORT CGColorSpaceRef CGColorSpaceGetBaseColorSpace(CGColorSpaceRef space);

// For a reference held by hand: each Retain is balanced by one Release.
NYX_EXPORT CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef space);
NYX_EXPORT void CGColorSpaceRelease(CGColorSpaceRef space);
