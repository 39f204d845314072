// _UIAlertControllerView's methods: the dimming it gives itself, and where
// it places its content at each layout pass.
#include "_UIAlertControllerView.h"

#include "objc/Class.h"

namespace {

// Below the content of an action sheet: the margin and the home indicator.
constexpr CGFloat kFootMargin = 34;

} // namespace

struct _UIAlertControllerViewImp {
    static Ref<UIView> initWithFrame(_UIAlertControllerView* self, SEL cmd, CGRect frame) {
        sendSuper<Ref<UIView>>(_UIAlertControllerView::class_(), self, cmd, frame);
        // The dimming over the presenting controller's content.
        self->setBackgroundColor(UIColor::colorWithWhite(0, 0.4).get());
        return Ref<UIView>(self);
    }
    static void layoutSubviews(_UIAlertControllerView* self, SEL) {
        if (self->subviews_.empty()) {
            return;
        }
        UIView* content = self->subviews_.front().get();
        const CGRect bounds = self->bounds();
        const CGSize size = content->frame().size;
        const CGFloat x = bounds.origin.x + (bounds.size.width - size.width) / 2;
        const CGFloat y = self->placesContentAtFoot_
                              ? CGRectGetMaxY(bounds) - kFootMargin - size.height
                              : bounds.origin.y + (bounds.size.height - size.height) / 2;
        content->setFrame(CGRectMake(x, y, size.width, size.height));
    }
};

Class _UIAlertControllerView::class_() {
    static const Class cls =
        ClassBuilder<_UIAlertControllerView>("_UIAlertControllerView", UIView::class_())
            .method("initWithFrame:", &_UIAlertControllerViewImp::initWithFrame)
            .method("layoutSubviews", &_UIAlertControllerViewImp::layoutSubviews)
            .build();
    return cls;
}
