// UIVisualEffect's class; it adds no methods of its own.
#include "UIVisualEffect.h"

#include "objc/Class.h"

Class UIVisualEffect::class_() {
    static const Class cls =
        ClassBuilder<UIVisualEffect>("UIVisualEffect", NSObject::class_()).build();
    return cls;
}
