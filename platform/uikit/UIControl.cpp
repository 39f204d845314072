// UIControl's methods.
#include "UIControl.h"

#include "objc/Class.h"

// Turns three independent flags into one state word and registers the methods that read and write
// them. A message sent through the header's wrappers reaches a function here, which works directly
// on the control's fields. The state is never stored: it is computed from the flags on each
// request, so a setter has nothing else to update.
struct UIControlImp {
    static UIControlState state(UIControl* self, SEL) {
        UIControlState s = UIControlStateNormal;
        // The flag is kept as "enabled" but the bit says "disabled", hence the negation. A control
        // that is disabled and selected answers 2 | 4 = 6.
        if (!self->enabled_) {
            s |= UIControlStateDisabled;
        }
        if (self->selected_) {
            s |= UIControlStateSelected;
        }
        if (self->highlighted_) {
            s |= UIControlStateHighlighted;
        }
        return s;
    }
    static bool isEnabled(UIControl* self, SEL) { return self->enabled_; }
    static void setEnabled(UIControl* self, SEL, bool b) { self->enabled_ = b; }
    static bool isSelected(UIControl* self, SEL) { return self->selected_; }
    static void setSelected(UIControl* self, SEL, bool b) { self->selected_ = b; }
    static bool isHighlighted(UIControl* self, SEL) { return self->highlighted_; }
    static void setHighlighted(UIControl* self, SEL, bool b) { self->highlighted_ = b; }
};

Class UIControl::class_() {
    static const Class cls = ClassBuilder<UIControl>("UIControl", UIView::class_())
                                 .method("state", &UIControlImp::state)
                                 .method("isEnabled", &UIControlImp::isEnabled)
                                 .method("setEnabled:", &UIControlImp::setEnabled)
                                 .method("isSelected", &UIControlImp::isSelected)
                                 .method("setSelected:", &UIControlImp::setSelected)
                                 .method("isHighlighted", &UIControlImp::isHighlighted)
                                 .method("setHighlighted:", &UIControlImp::setHighlighted)
                                 .build();
    return cls;
}
