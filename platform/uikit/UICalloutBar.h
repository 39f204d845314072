// UICalloutBar: the edit menu (Cut, Copy, Paste). Made with its background
// (UICalloutBarBackground) as its subview; its buttons (UICalloutBarButton)
// are subviews of the background, so that what lies in the bar's contents
// can be told by its superview.
//
//   Ref<UICalloutBar> bar = makeView<UICalloutBar>(UICalloutBar::class_());
//   bar->addButtonWithTitle(NSString::make("Copy"));
#pragma once

#include "UICalloutBarBackground.h"
#include "UICalloutBarButton.h"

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
};
