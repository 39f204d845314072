// UITableViewHeaderFooterView's methods.
#include "UITableViewHeaderFooterView.h"

#include "UIFont.h"
#include "UILazySubview.h"
#include "objc/Class.h"

// Implements a table section header or footer as an Objective-C class whose method bodies are
// static functions taking the view as self. The C++ wrappers send messages, which the class built
// at the end routes to these functions. The init stores the reuse identifier, the content view and
// label appear only when asked for, and layout resizes what exists by then.
struct UITableViewHeaderFooterViewImp {
    static Ref<UITableViewHeaderFooterView>
    initWithReuseIdentifier(UITableViewHeaderFooterView* self, SEL, NSString* reuseIdentifier) {
        // Names this class rather than self's own, so that a subclass instance still starts the
        // lookup above this class.
        sendSuper<Ref<UIView>>(UITableViewHeaderFooterView::class_(), self,
                               NYX_SEL("initWithFrame:"), CGRectZero);
        self->reuseIdentifier_ = reuseIdentifier;
        return Ref<UITableViewHeaderFooterView>(self);
    }
    static Ref<NSString> reuseIdentifier(UITableViewHeaderFooterView* self, SEL) {
        return self->reuseIdentifier_;
    }
    static Ref<UIView> contentView(UITableViewHeaderFooterView* self, SEL) {
        return lazySubview(self->contentView_, _UITableViewHeaderFooterContentView::class_(), self);
    }
    // The label is made in the system font of 13 points, as a section
    // title is set.
    static Ref<UILabel> textLabel(UITableViewHeaderFooterView* self, SEL) {
        // Read before lazySubview fills the field; afterwards it could not tell a new label from
        // an old one. The font is thus set once, and one a caller sets later survives further
        // calls.
        const bool made = !self->textLabel_;
        Ref<UILabel> label = lazySubview(
            self->textLabel_, _UITableViewHeaderFooterViewLabel::class_(), self->contentView());
        if (made) {
            label->setFont(UIFont::systemFontOfSize(13).get());
        }
        return label;
    }
    // The content view, once made, fills the header; it places the label.
    static void layoutSubviews(UITableViewHeaderFooterView* self, SEL) {
        // Tests the field instead of calling contentView(), so layout never creates the view.
        if (self->contentView_) {
            self->contentView_->setFrame(self->bounds());
        }
    }
};

Ref<UITableViewHeaderFooterView> UITableViewHeaderFooterView::make(NSString* reuseIdentifier,
                                                                   Class cls) {
    Ref<NSObject> allocated = send<Ref<NSObject>>(cls, NYX_SEL("alloc"));
    return staticRefCast<UITableViewHeaderFooterView>(std::move(allocated))
        ->initWithReuseIdentifier(reuseIdentifier);
}

Class UITableViewHeaderFooterView::class_() {
    static const Class cls =
        ClassBuilder<UITableViewHeaderFooterView>("UITableViewHeaderFooterView", UIView::class_())
            .method("initWithReuseIdentifier:",
                    &UITableViewHeaderFooterViewImp::initWithReuseIdentifier)
            .method("reuseIdentifier", &UITableViewHeaderFooterViewImp::reuseIdentifier)
            .method("contentView", &UITableViewHeaderFooterViewImp::contentView)
            .method("textLabel", &UITableViewHeaderFooterViewImp::textLabel)
            .method("layoutSubviews", &UITableViewHeaderFooterViewImp::layoutSubviews)
            .build();
    return cls;
}
