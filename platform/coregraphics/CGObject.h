// The Retain and Release functions every Core Graphics type offers, written
// once. Internal to the library.
#pragma once

#include "objc/Object.h"

namespace cg {

// Null-safe; answers its argument, as the platform's Retain functions do.
template <class T>
T* retainObject(T* object) {
    if (object) {
        object->retain();
    }
    return object;
}

inline void releaseObject(const objc_object* object) {
    if (object) {
        object->release();
    }
}

} // namespace cg
