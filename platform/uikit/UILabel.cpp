// UILabel's methods: the plain-text properties.
#include "UILabel.h"

// Keeps the label's alignment and line count beside the text properties that UITextMethods adds.
// The setters here only store, without asking for layout or a redraw, and a line count is kept
// unclamped: after setNumberOfLines(-1) the getter answers -1.
struct UILabelImp {
    static NSTextAlignment textAlignment(UILabel* self, SEL) { return self->textAlignment_; }
    static void setTextAlignment(UILabel* self, SEL, NSTextAlignment alignment) {
        self->textAlignment_ = alignment;
    }
    static long numberOfLines(UILabel* self, SEL) { return self->numberOfLines_; }
    static void setNumberOfLines(UILabel* self, SEL, long lines) { self->numberOfLines_ = lines; }
};

Class UILabel::class_() {
    static const Class cls = [] {
        ClassBuilder<UILabel> builder("UILabel", UIView::class_());
        // The shared text methods go into the same builder first, so they and the label's own are
        // in place before build() makes the class.
        return UITextMethods<UILabel>::addTo(builder)
            .method("textAlignment", &UILabelImp::textAlignment)
            .method("setTextAlignment:", &UILabelImp::setTextAlignment)
            .method("numberOfLines", &UILabelImp::numberOfLines)
            .method("setNumberOfLines:", &UILabelImp::setNumberOfLines)
            .build();
    }();
    return cls;
}
