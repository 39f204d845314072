// Messenger's views and view controller that the add-on's rules name, and
// its core-text format object. Each is a run-time subclass of the UIKit
// class it extends (its instances are that class's native type) with
// Messenger's light look of its own: a view sets its background, a label or
// text view its text colour, through the ordinary setters when it is made,
// so that whatever replaces those setters sees the request.
#pragma once

#include "objc/Runtime.h"

#include <span>

namespace messenger {

// A class the framework defines over a superclass found by name.
struct ClassDefinition {
    const char* name;
    const char* superclass;
    Class (*define)(Class superclass);
};

// In the order they are defined: a superclass before its subclasses.
std::span<const ClassDefinition> viewClassDefinitions();

} // namespace messenger
