// UITabBar's methods.
#include "UITabBar.h"

#include "objc/Class.h"

#include <algorithm>

// Keeps a tab bar's items, its selection and its colours. The selected item is nil or one of the
// stored items, and both setters that could break this rule end in the same membership check.
// Items are copied out of the array given and into a new one when read, so changing either array
// leaves the bar as it is.
struct UITabBarImp {
    static Ref<UIColor> barTintColor(UITabBar* self, SEL) { return self->barTintColor_; }
    static void setBarTintColor(UITabBar* self, SEL, UIColor* c) {
        self->noteOwnSetting(NYX_SEL("setBarTintColor:"));
        self->barTintColor_ = c;
    }
    static bool isTranslucent(UITabBar* self, SEL) { return self->translucent_; }
    static void setTranslucent(UITabBar* self, SEL, bool translucent) {
        self->translucent_ = translucent;
    }
    static Ref<UIColor> unselectedItemTintColor(UITabBar* self, SEL) {
        return self->unselectedItemTintColor_;
    }
    static void setUnselectedItemTintColor(UITabBar* self, SEL, UIColor* c) {
        self->unselectedItemTintColor_ = c;
    }
    static Ref<NSArray> items(UITabBar* self, SEL) {
        if (self->items_.empty()) {
            return nullptr;
        }
        return NSArray::make({self->items_.begin(), self->items_.end()});
    }
    static void setItems(UITabBar* self, SEL, NSArray* items) {
        self->items_.clear();
        if (items) {
            for (const Ref<objc_object>& element : items->elements()) {
                // Elements that are not tab bar items are skipped, so the stored list holds no
                // nil.
                if (auto* item = objc_cast<UITabBarItem>(element.get())) {
                    self->items_.emplace_back(item);
                }
            }
        }
        // Checks the old selection against the new list. With B selected, setting {B, C} keeps B,
        // and setting {A, C} clears it. This is a plain function call, not a message, so a
        // replaced setSelectedItem: does not see it.
        setSelectedItem(self, nullptr, self->selectedItem_.get());
    }
    static Ref<UITabBarItem> selectedItem(UITabBar* self, SEL) { return self->selectedItem_; }
    static void setSelectedItem(UITabBar* self, SEL, UITabBarItem* item) {
        // Items are compared by identity, so an equal-looking item does not match. Nil matches
        // nothing: passing nil, or an item from elsewhere, clears the selection.
        const bool known =
            std::ranges::any_of(self->items_, [&](const auto& i) { return i.get() == item; });
        self->selectedItem_ = known ? item : nullptr;
    }
};

Class UITabBar::class_() {
    static const Class cls =
        ClassBuilder<UITabBar>("UITabBar", UIView::class_())
            .method("barTintColor", &UITabBarImp::barTintColor)
            .method("setBarTintColor:", &UITabBarImp::setBarTintColor)
            .method("isTranslucent", &UITabBarImp::isTranslucent)
            .method("setTranslucent:", &UITabBarImp::setTranslucent)
            .method("unselectedItemTintColor", &UITabBarImp::unselectedItemTintColor)
            .method("setUnselectedItemTintColor:", &UITabBarImp::setUnselectedItemTintColor)
            .method("items", &UITabBarImp::items)
            .method("setItems:", &UITabBarImp::setItems)
            .method("selectedItem", &UITabBarImp::selectedItem)
            .method("setSelectedItem:", &UITabBarImp::setSelectedItem)
            .build();
    return cls;
}

Ref<UIAppearance> UITabBar::appearance() {
    return send<Ref<UIAppearance>>(class_(), NYX_SEL("appearance"));
}
