// _UIVisualEffectSubview's class; it adds no methods of its own.
#include "_UIVisualEffectSubview.h"

#include "objc/Class.h"

Class _UIVisualEffectSubview::class_() {
    static const Class cls =
        ClassBuilder<_UIVisualEffectSubview>("_UIVisualEffectSubview", UIView::class_()).build();
    return cls;
}
