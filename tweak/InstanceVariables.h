// Object variables of host objects, read by name as an add-on reads them on
// the device: the receiver's class (object_getClass), the variable of that
// name (class_getInstanceVariable) and the word at its offset in the object
// (ivar_getOffset). The value is borrowed: the object keeps it.
//
//   Ivar found = nullptr;
//   auto* title = objectIvar(item, "_titleView", &found);   // nil without one
//
// A variable that is not object-valued reads as nil rather than as a pointer
// made of its bytes. Writing goes through object_setIvar, which retains the
// new value and releases the old.
#pragma once

#include "objc/Runtime.h"

#include <string_view>

namespace nyxtone {

// The object in `ivar` of `object`, borrowed; nil for a nil object or
// variable, or one that does not hold an object.
inline objc_object* objectAtOffset(objc_object* object, Ivar ivar) {
    if (!object || !ivar || ivar_getTypeEncoding(ivar)[0] != '@') {
        return nullptr;
    }
    return *reinterpret_cast<objc_object**>(reinterpret_cast<char*>(object) + ivar_getOffset(ivar));
}

// The object variable called `name` of the receiver's class; nil where the
// class has no such variable. `found`, when given, receives the variable.
inline objc_object* objectIvar(objc_object* object, std::string_view name, Ivar* found = nullptr) {
    Ivar ivar = object ? class_getInstanceVariable(object_getClass(object), name) : nullptr;
    if (found) {
        *found = ivar;
    }
    return objectAtOffset(object, ivar);
}

} // namespace nyxtone
