// The tab bar: its items, the selected one, the bar's tint (the property its
// appearance proxy carries), translucency, and the colours its icons are
// drawn in: the selected item's in the bar's `tintColor`, the others' in
// `unselectedItemTintColor`, or the system grey #999999 while that is nil.
//
//   bar->setItems(NSArray::make({chats, people}));
//   bar->setSelectedItem(chats.get());
//
// It draws itself (UIBarsDrawing.cpp): the bar tint, then each item in an
// equal share of the width, its icon above its title.
#pragma once

#include "UITabBarItem.h"
#include "UIView.h"
#include "foundation/NSArray.h"

class NYX_EXPORT UITabBar : public UIView {
public:
    static Class class_();
    static Ref<UIAppearance> appearance();

    // nil (the default) for the system's translucent light grey.
    Ref<UIColor> barTintColor() { return send<Ref<UIColor>>(this, NYX_SEL("barTintColor")); }
    void setBarTintColor(UIColor* color) { send<void>(this, NYX_SEL("setBarTintColor:"), color); }
    // YES by default.
    bool isTranslucent() { return send<bool>(this, NYX_SEL("isTranslucent")); }
    void setTranslucent(bool translucent) {
        send<void>(this, NYX_SEL("setTranslucent:"), translucent);
    }
    Ref<UIColor> unselectedItemTintColor() {
        return send<Ref<UIColor>>(this, NYX_SEL("unselectedItemTintColor"));
    }
    void setUnselectedItemTintColor(UIColor* color) {
        send<void>(this, NYX_SEL("setUnselectedItemTintColor:"), color);
    }
    // The items, as a new array (nil when there are none); setting them
    // deselects an item that is no longer among them.
    Ref<NSArray> items() { return send<Ref<NSArray>>(this, NYX_SEL("items")); }
    void setItems(NSArray* items) { send<void>(this, NYX_SEL("setItems:"), items); }
    // One of the items, or nil.
    Ref<UITabBarItem> selectedItem() {
        return send<Ref<UITabBarItem>>(this, NYX_SEL("selectedItem"));
    }
    void setSelectedItem(UITabBarItem* item) {
        send<void>(this, NYX_SEL("setSelectedItem:"), item);
    }

protected:
    UITabBar() = default;
    friend class ClassBuilder<UITabBar>;
    friend struct UITabBarImp;

    Ref<UIColor> barTintColor_;
    Ref<UIColor> unselectedItemTintColor_;
    bool translucent_ = true;
    std::vector<Ref<UITabBarItem>> items_;
    Ref<UITabBarItem> selectedItem_;
};
