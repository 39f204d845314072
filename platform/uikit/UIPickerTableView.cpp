// UIPickerTableView's methods.
#include "UIPickerTableView.h"

#include "objc/Class.h"

// Lets the table's own initialiser finish and only then sets the clear background; in the other
// order the table's white would win.
struct UIPickerTableViewImp {
    static Ref<UITableView> initWithFrameStyle(UIPickerTableView* self, SEL cmd, CGRect frame,
                                               UITableViewStyle style) {
        // The class is named outright, not taken from self, so an instance of a subclass does not
        // land back here.
        sendSuper<Ref<UITableView>>(UIPickerTableView::class_(), self, cmd, frame, style);
        self->setBackgroundColor(UIColor::clearColor());
        return Ref<UITableView>(self);
    }
};

Class UIPickerTableView::class_() {
    static const Class cls =
        ClassBuilder<UIPickerTableView>("UIPickerTableView", UITableView::class_())
            .method("initWithFrame:style:", &UIPickerTableViewImp::initWithFrameStyle)
            .build();
    return cls;
}
