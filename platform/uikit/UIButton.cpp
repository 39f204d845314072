// UIButton's methods.
#include "UIButton.h"

#include "UILazySubview.h"
#include "objc/Class.h"

namespace {

using PerState = std::vector<std::pair<UIControlState, Ref<objc_object>>>;

void store(PerState& values, UIControlState state, objc_object* value) {
    for (auto& [s, v] : values) {
        if (s == state) {
            v = value;
            return;
        }
    }
    values.emplace_back(state, Ref<objc_object>(value));
}

// What was set for exactly `state`, or nil.
Ref<objc_object> ownValue(const PerState& values, UIControlState state) {
    for (const auto& [s, v] : values) {
        if (s == state) {
            return v;
        }
    }
    return nullptr;
}

// The state's own value, else the normal state's.
Ref<objc_object> lookUp(const PerState& values, UIControlState state) {
    Ref<objc_object> own = ownValue(values, state);
    return own ? own : ownValue(values, UIControlStateNormal);
}

} // namespace

struct UIButtonImp {
    static Ref<UIButton> buttonWithType(objc_object* cls, SEL, UIButtonType type) {
        Ref<UIButton> button = makeView<UIButton>(static_cast<Class>(cls));
        button->type_ = type;
        return button;
    }
    static UIButtonType buttonType(UIButton* self, SEL) { return self->type_; }
    static Ref<UILabel> titleLabel(UIButton* self, SEL) {
        return lazySubview(self->titleLabel_, UIButtonLabel::class_(), self);
    }

    // Whether a value set for `state` is what the button shows now: the
    // state it is in, or the normal state while that one has none of its own.
    static bool showsState(UIButton* self, const PerState& values, UIControlState state) {
        const UIControlState current = self->state();
        return state == current || (state == UIControlStateNormal && !ownValue(values, current));
    }

    static void setTitle(UIButton* self, SEL, NSString* title, UIControlState state) {
        const bool shown = showsState(self, self->titles_, state);
        store(self->titles_, state, title);
        if (shown) {
            self->titleLabel()->setText(title);
        }
    }
    static Ref<NSString> titleForState(UIButton* self, SEL, UIControlState state) {
        return objc_cast<NSString>(lookUp(self->titles_, state));
    }
    static void setTitleColor(UIButton* self, SEL, UIColor* color, UIControlState state) {
        const bool shown = showsState(self, self->titleColors_, state);
        store(self->titleColors_, state, color);
        if (shown) {
            self->titleLabel()->setTextColor(color);
        }
    }
    static Ref<UIColor> titleColorForState(UIButton* self, SEL, UIControlState state) {
        return objc_cast<UIColor>(lookUp(self->titleColors_, state));
    }
    // A button that enters a window has its title laid out again on the
    // window's next layout pass: what it shows may have changed while it was
    // away. Leaving a window changes nothing.
    static void didMoveToWindow(UIButton* self, SEL cmd) {
        sendSuper<void>(UIButton::class_(), self, cmd);
        if (self->window()) {
            self->setNeedsLayout();
        }
    }
    // The title fills the button, centred, once the button has made its label.
    static void layoutSubviews(UIButton* self, SEL) {
        if (self->titleLabel_) {
            self->titleLabel_->setFrame(self->bounds());
            self->titleLabel_->setTextAlignment(NSTextAlignmentCenter);
        }
    }
};

Class UIButton::class_() {
    static const Class cls = ClassBuilder<UIButton>("UIButton", UIControl::class_())
                                 .classMethod("buttonWithType:", &UIButtonImp::buttonWithType)
                                 .method("buttonType", &UIButtonImp::buttonType)
                                 .method("titleLabel", &UIButtonImp::titleLabel)
                                 .method("setTitle:forState:", &UIButtonImp::setTitle)
                                 .method("titleForState:", &UIButtonImp::titleForState)
                                 .method("setTitleColor:forState:", &UIButtonImp::setTitleColor)
                                 .method("titleColorForState:", &UIButtonImp::titleColorForState)
                                 .method("didMoveToWindow", &UIButtonImp::didMoveToWindow)
                                 .method("layoutSubviews", &UIButtonImp::layoutSubviews)
                                 .build();
    return cls;
}
