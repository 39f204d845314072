// UITableViewCellContentView's class; it adds no methods of its own.
#include "UITableViewCellContentView.h"

#include "objc/Class.h"

Class UITableViewCellContentView::class_() {
    static const Class cls =
        ClassBuilder<UITableViewCellContentView>("UITableViewCellContentView", UIView::class_())
            .build();
    return cls;
}
