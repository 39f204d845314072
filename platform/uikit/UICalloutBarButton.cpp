// UICalloutBarButton's class; it adds no methods of its own.
#include "UICalloutBarButton.h"

#include "objc/Class.h"

Class UICalloutBarButton::class_() {
    static const Class cls =
        ClassBuilder<UICalloutBarButton>("UICalloutBarButton", UIButton::class_()).build();
    return cls;
}
