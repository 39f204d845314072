// What the simulated outside add-ons share: a class of theirs is made at run
// time as a subclass of a UIKit class found by name, the way an add-on's
// classes come into being when the loader maps it.
#pragma once

#include "objc/Runtime.h"

namespace outside {

// Defines `name` over the class called `superclass`; does nothing when that
// class is not in the process or the name is taken already.
inline void defineSubclass(const char* superclass, const char* name) {
    Class super = objc_getClass(superclass);
    if (!super || objc_getClass(name)) {
        return;
    }
    if (Class cls = objc_allocateClassPair(super, name)) {
        objc_registerClassPair(cls);
    }
}

} // namespace outside
