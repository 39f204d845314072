// _UITableViewHeaderFooterContentView's layout of its label.
#include "_UITableViewHeaderFooterContentView.h"

#include "_UITableViewHeaderFooterViewLabel.h"
#include "objc/Class.h"

#include <algorithm>

namespace {

using ContentView = _UITableViewHeaderFooterContentView;

// Places one label inside a header or footer view on each layout pass. A search in subview order
// finds the label, and its frame is then worked out from the view's current bounds, so a resize
// needs no stored state.
UIView* firstLabel(UIView* view) {
    Ref<NSArray> subviews = view->subviews();
    for (const Ref<objc_object>& subview : subviews->elements()) {
        // The kind test also accepts subclasses of the label class.
        if (object_isKindOfClass(subview.get(), _UITableViewHeaderFooterViewLabel::class_())) {
            return static_cast<UIView*>(subview.get());
        }
    }
    return nullptr;
}

void layoutLabel(ContentView* self, SEL) {
    UIView* label = firstLabel(self);
    if (!label) {
        return;
    }
    const CGRect bounds = self->bounds();
    // Bounds 320 wide give 320 - 2 * 16 = 288; below 32 the width stops at 0 instead of going
    // negative.
    const CGFloat width = std::max<CGFloat>(0, bounds.size.width - 2 * ContentView::kLabelInset);
    // A height of 28 gives y = 28 - 6 - 20 = 2; at 26 or less y is 0, and the label keeps its full
    // height.
    const CGFloat y = std::max<CGFloat>(0, bounds.size.height - ContentView::kLabelBottom -
                                               ContentView::kLabelHeight);
    label->setFrame(CGRectMake(bounds.origin.x + ContentView::kLabelInset, bounds.origin.y + y,
                               width, ContentView::kLabelHeight));
}

} // namespace

Class _UITableViewHeaderFooterContentView::class_() {
    static const Class cls = ClassBuilder<_UITableViewHeaderFooterContentView>(
                                 "_UITableViewHeaderFooterContentView", UIView::class_())
                                 .method("layoutSubviews", &layoutLabel)
                                 .build();
    return cls;
}
