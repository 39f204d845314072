// The root class's methods.
#include "NSObject.h"

#include "Class.h"

namespace {

// Implements the root class's methods as plain functions and registers them by selector when the
// class is first asked for. Functions for class methods receive the class object as `self` and
// cast it to Class, while those for instances reach the class through `isa_`. Equality and hash
// both rest on the object's address, so they agree with each other.
Ref<NSObject> allocImp(objc_object* self, SEL) {
    return staticRefCast<NSObject>(class_createInstance(static_cast<Class>(self)));
}

Ref<NSObject> newImp(objc_object* self, SEL) {
    return objc_new(static_cast<Class>(self));
}

Ref<NSObject> initImp(NSObject* self, SEL) {
    return Ref<NSObject>(self);
}

Class classImp(objc_object* self, SEL) {
    return self->isa_;
}

// A class object answers -class with itself, as every class does.
Class classOfClassImp(objc_object* self, SEL) {
    return static_cast<Class>(self);
}

Class superclassImp(objc_object* self, SEL) {
    return self->isa_->superclass_;
}

Class superclassOfClassImp(objc_object* self, SEL) {
    return static_cast<Class>(self)->superclass_;
}

bool isMemberOfClassImp(objc_object* self, SEL, Class cls) {
    return object_isMemberOfClass(self, cls);
}

// Searches through the class's cache, so a positive answer also leaves the method cached for later
// sends.
bool respondsToSelectorImp(objc_object* self, SEL, SEL sel) {
    return class_respondsToSelector(self->isa_, sel);
}

// Here the receiver is the class to search; going through its `isa_` would ask about class methods
// instead.
bool instancesRespondToSelectorImp(objc_object* self, SEL, SEL sel) {
    return class_respondsToSelector(static_cast<Class>(self), sel);
}

bool isEqualImp(objc_object* self, SEL, objc_object* other) {
    return self == other;
}

unsigned long hashImp(objc_object* self, SEL) {
    return reinterpret_cast<uintptr_t>(self);
}

} // namespace

Class NSObject::class_() {
    // The kind-of flag is set by comparing the resolved implementation with the address of
    // defaultIsKindOfClass, so that very function has to be registered, not a wrapper.
    static const Class cls =
        ClassBuilder<NSObject>("NSObject", nullptr)
            .classMethod("alloc", &allocImp)
            .classMethod("new", &newImp)
            .classMethod("class", &classOfClassImp)
            .classMethod("superclass", &superclassOfClassImp)
            .classMethod("instancesRespondToSelector:", &instancesRespondToSelectorImp)
            .method("init", &initImp)
            .method("class", &classImp)
            .method("superclass", &superclassImp)
            .method("isKindOfClass:", &objc::detail::defaultIsKindOfClass)
            .method("isMemberOfClass:", &isMemberOfClassImp)
            .method("respondsToSelector:", &respondsToSelectorImp)
            .method("isEqual:", &isEqualImp)
            .method("hash", &hashImp)
            .build();
    return cls;
}
