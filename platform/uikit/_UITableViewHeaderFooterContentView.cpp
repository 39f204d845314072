// _UITableViewHeaderFooterContentView's class; it adds no methods of its own.
#include "_UITableViewHeaderFooterContentView.h"

#include "objc/Class.h"

Class _UITableViewHeaderFooterContentView::class_() {
    static const Class cls = ClassBuilder<_UITableViewHeaderFooterContentView>(
                                 "_UITableViewHeaderFooterContentView", UIView::class_())
                                 .build();
    return cls;
}
