// UIPickerView's methods.
#include "UIPickerView.h"

#include "UILazySubview.h"
#include "objc/Class.h"

// Makes the picker's table during initialisation and stretches it over the bounds at each layout
// pass. Layout uses tableView_ unchecked, so initWithFrame: must have run before it.
struct UIPickerViewImp {
    static Ref<UIView> initWithFrame(UIPickerView* self, SEL cmd, CGRect frame) {
        sendSuper<Ref<UIView>>(UIPickerView::class_(), self, cmd, frame);
        // Follows the superclass's initialiser, so the picker is set up before it receives a
        // subview.
        lazySubview(self->tableView_, UIPickerTableView::class_(), self);
        return Ref<UIView>(self);
    }
    static void layoutSubviews(UIPickerView* self, SEL) {
        self->tableView_->setFrame(self->bounds());
    }
};

Class UIPickerView::class_() {
    static const Class cls = ClassBuilder<UIPickerView>("UIPickerView", UIView::class_())
                                 .method("initWithFrame:", &UIPickerViewImp::initWithFrame)
                                 .method("layoutSubviews", &UIPickerViewImp::layoutSubviews)
                                 .build();
    return cls;
}
