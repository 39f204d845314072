// _UITableViewHeaderFooterViewLabel's class; it adds no methods of its own.
#include "_UITableViewHeaderFooterViewLabel.h"

#include "objc/Class.h"

Class _UITableViewHeaderFooterViewLabel::class_() {
    static const Class cls = ClassBuilder<_UITableViewHeaderFooterViewLabel>(
                                 "_UITableViewHeaderFooterViewLabel", UILabel::class_())
                                 .build();
    return cls;
}
