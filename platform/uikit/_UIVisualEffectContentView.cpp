// _UIVisualEffectContentView's class; it adds no methods of its own.
#include "_UIVisualEffectContentView.h"

#include "objc/Class.h"

Class _UIVisualEffectContentView::class_() {
    static const Class cls = ClassBuilder<_UIVisualEffectContentView>(
                                 "_UIVisualEffectContentView", _UIVisualEffectSubview::class_())
                                 .build();
    return cls;
}
