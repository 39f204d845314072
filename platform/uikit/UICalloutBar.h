// UICalloutBar: the edit menu (Cut, Copy, Paste). Made with its background
// (UICalloutBarBackground) as its subview; its buttons (UICalloutBarButton)
// are subviews of the background, so that what lies in the bar's contents
// can be told by its superview.
//
//   Ref<UICalloutBar> bar = makeView<UICalloutBar>(UICalloutBar::class_(), frame);
//   bar->addButtonWithTitle(NSString::make("Copy"));
//   bar->addButtonWithTitle(NSString::make("Paste"));
//
// UIKit's own look: each button's title is white (setTitleColor:forState:
// for the normal state), and between two neighbouring buttons lies a divider,
// a plain view in the background whose background, white at an alpha of
// 0.3, is set through setBackgroundColor: once it sits there. Layout gives
// the background the bar's bounds and the buttons equal shares of its
// width, their edges on whole points, at the bar's full height; each
// divider is one pixel wide (1 / the main screen's scale) at the left edge
// of the button after it.
#pragma once

#include "UICalloutBarBackground.h"
#include "UICalloutBarButton.h"

#include <vector>

class NYX_EXPORT UICalloutBar : public UIView {
public:
    static Class class_();

    Ref<UIView> background() { return send<Ref<UIView>>(this, NYX_SEL("background")); }
    // A new button with the title for the normal state, added to the
    // background after the buttons already there.
    Ref<UICalloutBarButton> addButtonWithTitle(NSString* title) {
        return send<Ref<UICalloutBarButton>>(this, NYX_SEL("addButtonWithTitle:"), title);
    }

protected:
    UICalloutBar() = default;
    friend class ClassBuilder<UICalloutBar>;
    friend struct UICalloutBarImp;

    Ref<UICalloutBarBackground> background_;
    std::vector<Ref<UICalloutBarButton>> buttons_;
    std::vector<Ref<UIView>> dividers_; // dividers_[i] lies before buttons_[i + 1]
};
