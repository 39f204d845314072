// NSObject, the root class, with the facade every platform class derives
// from. Facade methods send their selector, so a replaced implementation is
// reached from C++ code as well as from message sends.
#pragma once

#include "Runtime.h"

class NYX_EXPORT NSObject : public objc_object {
public:
    static Class class_();

    // +alloc makes an instance of the receiving class; -init answers self.
    static Ref<NSObject> alloc() { return send<Ref<NSObject>>(class_(), NYX_SEL("alloc")); }
    static Ref<NSObject> new_() { return send<Ref<NSObject>>(class_(), NYX_SEL("new")); }
    Ref<NSObject> init() { return send<Ref<NSObject>>(this, NYX_SEL("init")); }

    Class class__() { return send<Class>(this, NYX_SEL("class")); }
    Class superclass() { return send<Class>(this, NYX_SEL("superclass")); }
    // Sent unless NSObject's own answer applies (objc_opt_isKindOfClass).
    [[gnu::always_inline]] bool isKindOfClass(Class cls) { return objc_opt_isKindOfClass(this, cls); }
    bool isMemberOfClass(Class cls) { return send<bool>(this, NYX_SEL("isMemberOfClass:"), cls); }
    bool respondsToSelector(SEL sel) {
        return send<bool>(this, NYX_SEL("respondsToSelector:"), sel);
    }
    bool isEqual(objc_object* other) { return send<bool>(this, NYX_SEL("isEqual:"), other); }
    unsigned long hash() { return send<unsigned long>(this, NYX_SEL("hash")); }

protected:
    NSObject() = default;
    friend class ClassBuilder<NSObject>;
};

// Allocates and initialises an instance of `cls` through +alloc and -init.
// The caller names the C++ type the class is backed by; it is not checked.
template <class T = NSObject>
Ref<T> objc_new(Class cls) {
    Ref<NSObject> obj = send<Ref<NSObject>>(cls, NYX_SEL("alloc"));
    return staticRefCast<T>(send<Ref<NSObject>>(obj, NYX_SEL("init")));
}
