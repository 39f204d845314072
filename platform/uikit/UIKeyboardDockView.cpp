// UIKeyboardDockView's methods.
#include "UIKeyboardDockView.h"

#include "UIKeyboard.h"

namespace {

// The colour is chosen afresh in each layout pass and nothing is cached here, so a change of
// render configuration reaches the background when layoutSubviews next runs.
void layOutDock(UIKeyboardDockView* self, SEL) {
    const unsigned rgb =
        UIKeyboard::isLight(self) ? UIKeyboard::kLightBackground : UIKeyboard::kDarkBackground;
    self->setBackgroundColor(UIKeyboard::colorOf(rgb).get());
}

} // namespace

Class UIKeyboardDockView::class_() {
    static const Class cls =
        ClassBuilder<UIKeyboardDockView>("UIKeyboardDockView", UIView::class_())
            .method("layoutSubviews", &layOutDock)
            .build();
    return cls;
}
