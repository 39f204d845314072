// NSArray and NSMutableArray: ordered collections of objects. Arrays retain
// their elements; nil cannot be an element.
#pragma once

#include "NSString.h"

#include <vector>

class NYX_EXPORT NSArray : public NSObject {
public:
    static Class class_();

    // A new immutable array of the given objects (C++ convenience).
    static Ref<NSArray> make(std::vector<Ref<objc_object>> objects);

    unsigned long count() { return send<unsigned long>(this, NYX_SEL("count")); }
    // An index past the end raises NSRangeException.
    Ref<objc_object> objectAtIndex(unsigned long index) {
        return send<Ref<objc_object>>(this, NYX_SEL("objectAtIndex:"), index);
    }
    Ref<objc_object> firstObject() { return send<Ref<objc_object>>(this, NYX_SEL("firstObject")); }
    Ref<objc_object> lastObject() { return send<Ref<objc_object>>(this, NYX_SEL("lastObject")); }
    bool containsObject(objc_object* obj) {
        return send<bool>(this, NYX_SEL("containsObject:"), obj);
    }

    // The elements without a message send, for iteration from C++.
    const std::vector<Ref<objc_object>>& elements() const { return objects_; }

protected:
    NSArray() = default;
    friend class ClassBuilder<NSArray>;
    friend struct NSArrayImp;

    std::vector<Ref<objc_object>> objects_;
};

class NYX_EXPORT NSMutableArray : public NSArray {
public:
    static Class class_();

    static Ref<NSMutableArray> array() {
        return send<Ref<NSMutableArray>>(class_(), NYX_SEL("array"));
    }
    // nil raises NSInvalidArgumentException.
    void addObject(objc_object* obj) { send<void>(this, NYX_SEL("addObject:"), obj); }
    void insertObject(objc_object* obj, unsigned long index) {
        send<void>(this, NYX_SEL("insertObject:atIndex:"), obj, index);
    }
    void removeObjectAtIndex(unsigned long index) {
        send<void>(this, NYX_SEL("removeObjectAtIndex:"), index);
    }
    void removeAllObjects() { send<void>(this, NYX_SEL("removeAllObjects")); }

protected:
    NSMutableArray() = default;
    friend class ClassBuilder<NSMutableArray>;
};
