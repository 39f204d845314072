// Colour spaces and their models.
#include "CGColorSpace.h"

#include "CGObject.h"
#include "objc/Class.h"

// Makes colour space objects and answers their model, component count and base. The two device
// spaces are built on first use and kept in function-local statics, while each pattern call makes
// a new object around its base. The component count is worked out from the model rather than
// stored, and the getters turn a nil space into a neutral answer before the accessor struct is
// reached.
struct CGColorSpaceAccess {
    static Ref<CGColorSpace> make(CGColorSpaceModel model, CGColorSpaceRef base) {
        Ref<CGColorSpace> space = objc_new<CGColorSpace>(CGColorSpace::class_());
        space->model_ = model;
        space->base_ = base;
        return space;
    }

    static CGColorSpaceModel model(CGColorSpaceRef space) { return space->model_; }
    static CGColorSpaceRef base(CGColorSpaceRef space) { return space->base_.get(); }
};

Class CGColorSpace::class_() {
    static const Class cls = ClassBuilder<CGColorSpace>("CGColorSpace", NSObject::class_()).build();
    return cls;
}

Ref<CGColorSpace> CGColorSpaceCreateDeviceRGB() {
    // The static keeps its own reference, so callers releasing theirs do not end the shared space.
    static const Ref<CGColorSpace> space = CGColorSpaceAccess::make(kCGColorSpaceModelRGB, nullptr);
    return space;
}

Ref<CGColorSpace> CGColorSpaceCreateDeviceGray() {
    static const Ref<CGColorSpace> space =
        CGColorSpaceAccess::make(kCGColorSpaceModelMonochrome, nullptr);
    return space;
}

Ref<CGColorSpace> CGColorSpaceCreatePattern(CGColorSpaceRef base) {
    return CGColorSpaceAccess::make(kCGColorSpaceModelPattern, base);
}

CGColorSpaceModel CGColorSpaceGetModel(CGColorSpaceRef space) {
    return space ? CGColorSpaceAccess::model(space) : kCGColorSpaceModelUnknown;
}

size_t CGColorSpaceGetNumberOfComponents(CGColorSpaceRef space) {
    switch (CGColorSpaceGetModel(space)) {
    case kCGColorSpaceModelMonochrome:
        return 1;
    case kCGColorSpaceModelRGB:
        return 3;
    // Patterns land here along with nil spaces. CGColorCreate adds 1 for alpha, so a pattern
    // colour stores a single value.
    default:
        return 0;
    }
}

CGColorSpaceRef CGColorSpaceGetBaseColorSpace(CGColorSpaceRef space) {
    return space ? CGColorSpaceAccess::base(space) : nullptr;
}

CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef space) {
    return cg::retainObject(space);
}

void CGColorSpaceRelease(CGColorSpaceRef space) {
    cg::releaseObject(space);
}
