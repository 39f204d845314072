// UICalloutBar's methods.
#include "UICalloutBar.h"

#include "UILazySubview.h"
#include "UIScreen.h"
#include "objc/Class.h"

#include <cmath>

// Builds the edit menu bar as a background view that holds buttons with a divider between
// neighbours. Initialisation makes the background, which the other methods rely on; adding a
// button appends to the bar's vectors and asks for layout, which then works out the frames from
// the bar's bounds.
struct UICalloutBarImp {
    static Ref<UIView> initWithFrame(UICalloutBar* self, SEL cmd, CGRect frame) {
        sendSuper<Ref<UIView>>(UICalloutBar::class_(), self, cmd, frame);
        lazySubview(self->background_, UICalloutBarBackground::class_(), self);
        return Ref<UIView>(self);
    }
    static Ref<UIView> background(UICalloutBar* self, SEL) { return self->background_; }
    static Ref<UICalloutBarButton> addButtonWithTitle(UICalloutBar* self, SEL, NSString* title) {
        // The first button gets no divider, so three buttons have two and dividers_ stays one
        // shorter than buttons_, as layout expects.
        if (!self->buttons_.empty()) {
            Ref<UIView> divider = makeView<UIView>(UIView::class_());
            self->background_->addSubview(divider);
            divider->setBackgroundColor(UIColor::colorWithWhite(1.0, 0.3));
            self->dividers_.push_back(divider);
        }
        Ref<UICalloutBarButton> button = makeView<UICalloutBarButton>(UICalloutBarButton::class_());
        button->setTitle(title, UIControlStateNormal);
        button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        self->background_->addSubview(button);
        self->buttons_.push_back(button);
        // The shares of the earlier buttons shrink too, so the whole bar is laid out again.
        self->setNeedsLayout();
        return button;
    }
    static void layoutSubviews(UICalloutBar* self, SEL) {
        const CGRect bounds = self->bounds();
        self->background_->setFrame(bounds);
        const size_t count = self->buttons_.size();
        const CGFloat width = bounds.size.width, height = bounds.size.height;
        const CGFloat hairline = 1 / UIScreen::mainScreen()->scale();
        // Rounds each edge from the full width rather than adding up rounded widths, so neighbours
        // share an edge and no gap builds up: 100 points over 3 buttons give edges at 0, 33, 67
        // and 100.
        auto edge = [&](size_t i) {
            return std::round(width * static_cast<CGFloat>(i) / static_cast<CGFloat>(count));
        };
        for (size_t i = 0; i < count; ++i) {
            const CGFloat left = edge(i);
            self->buttons_[i]->setFrame(CGRectMake(left, 0, edge(i + 1) - left, height));
            if (i > 0) {
                self->dividers_[i - 1]->setFrame(CGRectMake(left, 0, hairline, height));
            }
        }
    }
};

Class UICalloutBar::class_() {
    static const Class cls =
        ClassBuilder<UICalloutBar>("UICalloutBar", UIView::class_())
            .method("initWithFrame:", &UICalloutBarImp::initWithFrame)
            .method("background", &UICalloutBarImp::background)
            .method("addButtonWithTitle:", &UICalloutBarImp::addButtonWithTitle)
            .method("layoutSubviews", &UICalloutBarImp::layoutSubviews)
            .build();
    return cls;
}
