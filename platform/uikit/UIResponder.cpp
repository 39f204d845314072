// UIResponder's class; it adds no methods of its own yet.
#include "UIResponder.h"

#include "objc/Class.h"

Class UIResponder::class_() {
    static const Class cls = ClassBuilder<UIResponder>("UIResponder", NSObject::class_()).build();
    return cls;
}
