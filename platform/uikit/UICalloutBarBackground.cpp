// UICalloutBarBackground's class; it adds no methods of its own.
#include "UICalloutBarBackground.h"

#include "objc/Class.h"

Class UICalloutBarBackground::class_() {
    static const Class cls =
        ClassBuilder<UICalloutBarBackground>("UICalloutBarBackground", UIView::class_()).build();
    return cls;
}
