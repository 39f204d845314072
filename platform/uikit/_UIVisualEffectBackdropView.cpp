// _UIVisualEffectBackdropView's class; it adds no methods of its own.
#include "_UIVisualEffectBackdropView.h"

#include "objc/Class.h"

Class _UIVisualEffectBackdropView::class_() {
    static const Class cls = ClassBuilder<_UIVisualEffectBackdropView>(
                                 "_UIVisualEffectBackdropView", _UIVisualEffectSubview::class_())
                                 .build();
    return cls;
}
