// UIPickerTableView's class; it adds no methods of its own.
#include "UIPickerTableView.h"

#include "objc/Class.h"

Class UIPickerTableView::class_() {
    static const Class cls =
        ClassBuilder<UIPickerTableView>("UIPickerTableView", UITableView::class_()).build();
    return cls;
}
