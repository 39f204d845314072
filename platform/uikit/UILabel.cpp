// UILabel's methods: the plain-text properties.
#include "UILabel.h"

Class UILabel::class_() {
    static const Class cls = [] {
        ClassBuilder<UILabel> builder("UILabel", UIView::class_());
        return UITextMethods<UILabel>::addTo(builder).build();
    }();
    return cls;
}
