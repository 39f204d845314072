// NSData's methods.
#include "NSData.h"

#include "objc/Class.h"

struct NSDataImp {
    static unsigned long length(NSData* self, SEL) { return self->bytes_.size(); }
    static const void* bytes(NSData* self, SEL) { return self->bytes_.data(); }

    static bool dataIsEqual(NSData* self, SEL, objc_object* other) {
        NSData* that = objc_cast<NSData>(other);
        return that && that->bytes_ == self->bytes_;
    }
};

Class NSData::class_() {
    static const Class cls = ClassBuilder<NSData>("NSData", NSObject::class_())
                                 .method("length", &NSDataImp::length)
                                 .method("bytes", &NSDataImp::bytes)
                                 .method("isEqual:", &NSDataImp::dataIsEqual)
                                 .build();
    return cls;
}

Ref<NSData> NSData::make(std::vector<uint8_t> bytes) {
    Ref<NSData> d = objc_new<NSData>(class_());
    d->bytes_ = std::move(bytes);
    return d;
}
