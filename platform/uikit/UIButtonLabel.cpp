// UIButtonLabel's class; it adds no methods of its own.
#include "UIButtonLabel.h"

#include "objc/Class.h"

Class UIButtonLabel::class_() {
    static const Class cls =
        ClassBuilder<UIButtonLabel>("UIButtonLabel", UILabel::class_()).build();
    return cls;
}
