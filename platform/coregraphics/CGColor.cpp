// Colours: creation, component access and comparison.
#include "CGColor.h"

#include "CGObject.h"
#include "objc/Class.h"

#include <algorithm>
#include <functional>

// Builds colour objects from a colour space and a run of component values, and answers questions
// about them. CGColorCreate checks its input and hands over to the accessor struct, which writes
// the private fields as the class's friend. The public getters read through the same struct and
// add the nil checks it lacks. Equality and hashing are registered on the runtime class and go
// through those public functions, so comparing colours as objects and calling CGColorEqualToColor
// give one answer.
struct CGColorAccess {
    static Ref<CGColor> make(CGColorSpaceRef space, const CGFloat* components, size_t count) {
        Ref<CGColor> color = objc_new<CGColor>(CGColor::class_());
        color->space_ = space;
        // The array holds 4 values and count is not checked here. holdsModel keeps it in range:
        // grey 1 + 1, RGB 3 + 1, pattern 0 + 1.
        std::copy_n(components, count, color->components_.begin());
        color->count_ = count;
        return color;
    }

    static const CGFloat* components(CGColorRef c) { return c->components_.data(); }
    static size_t count(CGColorRef c) { return c->count_; }
    static CGColorSpaceRef space(CGColorRef c) { return c->space_.get(); }
};

namespace {

bool holdsModel(CGColorSpaceModel model) {
    return model == kCGColorSpaceModelMonochrome || model == kCGColorSpaceModelRGB ||
           model == kCGColorSpaceModelPattern;
}

bool isEqualImp(CGColor* self, SEL, objc_object* other) {
    return CGColorEqualToColor(self, objc_cast<CGColor>(other));
}

// Equal colours hash alike: the model and the components' bits are mixed.
unsigned long hashImp(CGColor* self, SEL) {
    // Two distinct pattern colours with the same alpha share a hash though they are unequal, which
    // the hash contract permits.
    size_t h = std::hash<int>{}(CGColorSpaceGetModel(CGColorGetColorSpace(self)));
    const CGFloat* c = CGColorGetComponents(self);
    for (size_t i = 0; i < CGColorGetNumberOfComponents(self); ++i) {
        // +0.0 so that -0.0 and 0.0, which compare equal, hash alike.
        h = h * 31 + std::hash<CGFloat>{}(c[i] + 0.0);
    }
    return h;
}

} // namespace

Class CGColor::class_() {
    static const Class cls = ClassBuilder<CGColor>("CGColor", NSObject::class_())
                                 .method("isEqual:", &isEqualImp)
                                 .method("hash", &hashImp)
                                 .build();
    return cls;
}

Ref<CGColor> CGColorCreate(CGColorSpaceRef space, const CGFloat* components) {
    if (!space || !components || !holdsModel(CGColorSpaceGetModel(space))) {
        return nullptr;
    }
    return CGColorAccess::make(space, components, CGColorSpaceGetNumberOfComponents(space) + 1);
}

const CGFloat* CGColorGetComponents(CGColorRef color) {
    return color ? CGColorAccess::components(color) : nullptr;
}

size_t CGColorGetNumberOfComponents(CGColorRef color) {
    return color ? CGColorAccess::count(color) : 0;
}

CGFloat CGColorGetAlpha(CGColorRef color) {
    // CGColorCreate stores at least the alpha, so the index cannot fall below 0.
    return color ? CGColorAccess::components(color)[CGColorAccess::count(color) - 1] : 0.0;
}

CGColorSpaceRef CGColorGetColorSpace(CGColorRef color) {
    return color ? CGColorAccess::space(color) : nullptr;
}

bool CGColorEqualToColor(CGColorRef a, CGColorRef b) {
    if (a == b) {
        return true;
    }
    if (!a || !b) {
        return false;
    }
    const CGColorSpaceModel model = CGColorSpaceGetModel(CGColorGetColorSpace(a));
    // This comes after the identity test, so a pattern colour still equals itself. Models are
    // compared rather than space objects.
    if (model == kCGColorSpaceModelPattern ||
        model != CGColorSpaceGetModel(CGColorGetColorSpace(b))) {
        return false;
    }
    // The four-iterator form also compares lengths. Values must match exactly, with no tolerance.
    return std::equal(
        CGColorGetComponents(a), CGColorGetComponents(a) + CGColorGetNumberOfComponents(a),
        CGColorGetComponents(b), CGColorGetComponents(b) + CGColorGetNumberOfComponents(b));
}

CGColorRef CGColorRetain(CGColorRef color) {
    return cg::retainObject(color);
}

void CGColorRelease(CGColorRef color) {
    cg::releaseObject(color);
}
