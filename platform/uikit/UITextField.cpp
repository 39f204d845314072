// UITextField's methods: the plain-text properties and the left view.
#include "UITextField.h"

// Swaps the field's left view and builds the field's runtime class. The old view leaves the
// hierarchy before the new one is stored, placed and added as a subview; the text and keyboard
// methods come from the shared templates.
struct UITextFieldImp {
    static Ref<UIView> leftView(UITextField* self, SEL) { return self->leftView_; }
    static void setLeftView(UITextField* self, SEL, UIView* view) {
        if (view == self->leftView_.get()) {
            return;
        }
        if (self->leftView_) {
            self->leftView_->removeFromSuperview();
        }
        self->leftView_ = view;
        if (!view) {
            return;
        }
        const CGSize size = view->frame().size;
        // In a field 36 points high, a view 16 points high gets y = (36 - 16) / 2 = 10, worked out
        // from the bounds at this moment.
        view->setFrame(
            CGRectMake(8, (self->bounds().size.height - size.height) / 2, size.width, size.height));
        self->addSubview(view);
    }
};

UITextField::~UITextField() {
    UITextInput::destroyed(this);
}

Class UITextField::class_() {
    static const Class cls = [] {
        ClassBuilder<UITextField> builder("UITextField", UIControl::class_());
        UITextInputMethods<UITextField>::addTo(builder);
        return UITextMethods<UITextField>::addTo(builder)
            .method("leftView", &UITextFieldImp::leftView)
            .method("setLeftView:", &UITextFieldImp::setLeftView)
            .ivar<&UITextField::leftView_>("_leftView")
            .build();
    }();
    return cls;
}
