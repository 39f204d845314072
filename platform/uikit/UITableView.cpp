// UITableView's methods.
#include "UITableView.h"

#include "objc/Class.h"

// Sets up a table's style, white background and row height on top of a scroll view. Both
// initialisers end in the one that takes a style, and the plain form passes UITableViewStylePlain.
struct UITableViewImp {
    static Ref<UITableView> initWithFrameStyle(UITableView* self, SEL, CGRect frame,
                                               UITableViewStyle style) {
        // Has to go to the superclass: sent to self, initWithFrame: would call this initialiser
        // again, without end.
        sendSuper<Ref<UIView>>(UITableView::class_(), self, NYX_SEL("initWithFrame:"), frame);
        self->style_ = style;
        self->setBackgroundColor(UIColor::whiteColor());
        return Ref<UITableView>(self);
    }
    static Ref<UIView> initWithFrame(UITableView* self, SEL, CGRect frame) {
        return self->initWithFrame(frame, UITableViewStylePlain);
    }
    static UITableViewStyle style(UITableView* self, SEL) { return self->style_; }
    static CGFloat rowHeight(UITableView* self, SEL) { return self->rowHeight_; }
    static void setRowHeight(UITableView* self, SEL, CGFloat h) {
        self->rowHeight_ = h;
        // The stored height alone moves nothing, so a layout pass is requested, even when the
        // value is unchanged.
        self->setNeedsLayout();
    }
};

Class UITableView::class_() {
    static const Class cls =
        ClassBuilder<UITableView>("UITableView", UIScrollView::class_())
            .method("initWithFrame:style:", &UITableViewImp::initWithFrameStyle)
            .method("initWithFrame:", &UITableViewImp::initWithFrame)
            .method("style", &UITableViewImp::style)
            .method("rowHeight", &UITableViewImp::rowHeight)
            .method("setRowHeight:", &UITableViewImp::setRowHeight)
            .build();
    return cls;
}
