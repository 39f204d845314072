// UIScrollView's methods.
#include "UIScrollView.h"

#include "objc/Class.h"

// Scrolls a view by moving its bounds. The offset has no field of its own: it is read from and
// written to the bounds' origin, so a change of bounds by another path is a scroll as well. The
// content size is only stored here, and the offset is not clamped to it.
struct UIScrollViewImp {
    static CGPoint contentOffset(UIScrollView* self, SEL) { return self->bounds().origin; }
    // Keeps the size and replaces the origin: offset (0, 100) on a 375 by 600 view gives bounds
    // (0, 100, 375, 600).
    static void setContentOffset(UIScrollView* self, SEL, CGPoint offset) {
        self->setBounds(CGRect{offset, self->bounds().size});
    }
    static CGSize contentSize(UIScrollView* self, SEL) { return self->contentSize_; }
    static void setContentSize(UIScrollView* self, SEL, CGSize size) { self->contentSize_ = size; }
};

Class UIScrollView::class_() {
    static const Class cls = ClassBuilder<UIScrollView>("UIScrollView", UIView::class_())
                                 .method("contentOffset", &UIScrollViewImp::contentOffset)
                                 .method("setContentOffset:", &UIScrollViewImp::setContentOffset)
                                 .method("contentSize", &UIScrollViewImp::contentSize)
                                 .method("setContentSize:", &UIScrollViewImp::setContentSize)
                                 .build();
    return cls;
}
