// UITableViewLabel's class; it adds no methods of its own.
#include "UITableViewLabel.h"

#include "objc/Class.h"

Class UITableViewLabel::class_() {
    static const Class cls =
        ClassBuilder<UITableViewLabel>("UITableViewLabel", UILabel::class_()).build();
    return cls;
}
