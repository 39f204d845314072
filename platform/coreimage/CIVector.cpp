// CIVector's methods: four numbers kept as given.
#include "CIVector.h"

#include "objc/Class.h"

// Builds vectors and answers their components. Both factories end in vectorWithXYZW, the one place
// that fills the four values and the count; the methods after it only read them, so a vector stays
// as it was made.
struct CIVectorImp {
    static Ref<CIVector> vectorWithXYZW(objc_object* cls, SEL, CGFloat x, CGFloat y, CGFloat z,
                                        CGFloat w) {
        Ref<CIVector> vector = objc_new<CIVector>(static_cast<Class>(cls));
        vector->values_[0] = x;
        vector->values_[1] = y;
        vector->values_[2] = z;
        vector->values_[3] = w;
        // The count starts at 0, and valueAtIndex would answer 0 for every index if it were left
        // unset, while X to W would still read the values.
        vector->count_ = 4;
        return vector;
    }
    static Ref<CIVector> vectorWithCGRect(objc_object* cls, SEL sel, CGRect rect) {
        return vectorWithXYZW(cls, sel, rect.origin.x, rect.origin.y, rect.size.width,
                              rect.size.height);
    }
    static CGFloat X(CIVector* self, SEL) { return self->values_[0]; }
    static CGFloat Y(CIVector* self, SEL) { return self->values_[1]; }
    static CGFloat Z(CIVector* self, SEL) { return self->values_[2]; }
    static CGFloat W(CIVector* self, SEL) { return self->values_[3]; }
    static size_t count(CIVector* self, SEL) { return self->count_; }
    static CGFloat valueAtIndex(CIVector* self, SEL, size_t index) {
        // The count never exceeds the array's 4 slots, so this test also keeps the read in bounds:
        // index 3 reads W, index 4 answers 0.
        return index < self->count_ ? self->values_[index] : 0;
    }
};

Class CIVector::class_() {
    // The selector strings must match those the header's wrappers send, argument for argument.
    static const Class cls = ClassBuilder<CIVector>("CIVector", NSObject::class_())
                                 .classMethod("vectorWithX:Y:Z:W:", &CIVectorImp::vectorWithXYZW)
                                 .classMethod("vectorWithCGRect:", &CIVectorImp::vectorWithCGRect)
                                 .method("X", &CIVectorImp::X)
                                 .method("Y", &CIVectorImp::Y)
                                 .method("Z", &CIVectorImp::Z)
                                 .method("W", &CIVectorImp::W)
                                 .method("count", &CIVectorImp::count)
                                 .method("valueAtIndex:", &CIVectorImp::valueAtIndex)
                                 .build();
    return cls;
}
