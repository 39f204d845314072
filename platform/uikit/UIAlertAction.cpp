// UIAlertAction's methods.
#include "UIAlertAction.h"

#include "objc/Class.h"

// Makes alert actions and runs their handlers. The class method fills in the title, style and
// handler, the two getters read them back, and choose passes the action itself to the handler.
struct UIAlertActionImp {
    static Ref<UIAlertAction> actionWithTitle(objc_object* cls, SEL, NSString* title,
                                              UIAlertActionStyle style, NSBlock* handler) {
        // Instantiates the class that received the message, so a subclass gets its own instances.
        Ref<UIAlertAction> action = objc_new<UIAlertAction>(static_cast<Class>(cls));
        action->title_ = title;
        action->style_ = style;
        action->handler_ = handler;
        return action;
    }
    static Ref<NSString> title(UIAlertAction* self, SEL) { return self->title_; }
    static UIAlertActionStyle style(UIAlertAction* self, SEL) { return self->style_; }
};

void UIAlertAction::choose() const {
    // An action made without a handler is valid, and choosing it does nothing.
    if (handler_) {
        handler_->invoke(const_cast<UIAlertAction*>(this));
    }
}

Class UIAlertAction::class_() {
    static const Class cls =
        ClassBuilder<UIAlertAction>("UIAlertAction", NSObject::class_())
            .classMethod("actionWithTitle:style:handler:", &UIAlertActionImp::actionWithTitle)
            .method("title", &UIAlertActionImp::title)
            .method("style", &UIAlertActionImp::style)
            .build();
    return cls;
}
