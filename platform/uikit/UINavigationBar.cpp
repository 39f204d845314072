// UINavigationBar's methods.
#include "UINavigationBar.h"

#include "objc/Class.h"

// Stores the bar's settings and its stack of items, which the header's wrappers reach by message
// through the selectors registered in class_(). The setters for title attributes and bar tint call
// noteOwnSetting before they store; those for translucency and background images store directly.
// None of them asks for a redraw itself.
struct UINavigationBarImp {
    static Ref<NSDictionary> titleTextAttributes(UINavigationBar* self, SEL) {
        return self->titleTextAttributes_;
    }
    static void setTitleTextAttributes(UINavigationBar* self, SEL, NSDictionary* a) {
        // The selector names this very setter, so it must stay spelled as it is registered in
        // class_().
        self->noteOwnSetting(NYX_SEL("setTitleTextAttributes:"));
        self->titleTextAttributes_ = a;
    }
    static Ref<UIColor> barTintColor(UINavigationBar* self, SEL) { return self->barTintColor_; }
    static void setBarTintColor(UINavigationBar* self, SEL, UIColor* c) {
        self->noteOwnSetting(NYX_SEL("setBarTintColor:"));
        self->barTintColor_ = c;
    }
    static bool isTranslucent(UINavigationBar* self, SEL) { return self->translucent_; }
    static void setTranslucent(UINavigationBar* self, SEL, bool translucent) {
        self->translucent_ = translucent;
    }
    static Ref<UIImage> backgroundImage(UINavigationBar* self, SEL, UIBarMetrics metrics) {
        // Uses find rather than operator[], so that asking adds no empty entry. There is no
        // fallback between metrics: with an image set only for UIBarMetricsDefault, asking for
        // UIBarMetricsCompact answers null.
        auto it = self->backgroundImages_.find(metrics);
        return it == self->backgroundImages_.end() ? nullptr : it->second;
    }
    static void setBackgroundImage(UINavigationBar* self, SEL, UIImage* image,
                                   UIBarMetrics metrics) {
        // Erasing keeps null images out of the map, so an entry there means an image was set.
        // Removing one that was never set does nothing.
        if (!image) {
            self->backgroundImages_.erase(metrics);
            return;
        }
        self->backgroundImages_[metrics] = image;
    }
    static Ref<NSArray> items(UINavigationBar* self, SEL) {
        // The references are copied into a new vector, so a later push does not alter an array
        // already handed out.
        std::vector<Ref<objc_object>> items(self->items_.begin(), self->items_.end());
        return NSArray::make(std::move(items));
    }
    static Ref<UINavigationItem> topItem(UINavigationBar* self, SEL) {
        // The empty case is tested first because back() on an empty vector is undefined.
        return self->items_.empty() ? nullptr : self->items_.back();
    }
    static void pushNavigationItem(UINavigationBar* self, SEL, UINavigationItem* item, bool) {
        // A null item is dropped, so topItem answers null only for an empty stack. The same item
        // pushed twice is held twice, and the animated flag is ignored.
        if (item) {
            self->items_.emplace_back(item);
        }
    }
};

Class UINavigationBar::class_() {
    static const Class cls =
        ClassBuilder<UINavigationBar>("UINavigationBar", UIView::class_())
            .method("titleTextAttributes", &UINavigationBarImp::titleTextAttributes)
            .method("setTitleTextAttributes:", &UINavigationBarImp::setTitleTextAttributes)
            .method("barTintColor", &UINavigationBarImp::barTintColor)
            .method("setBarTintColor:", &UINavigationBarImp::setBarTintColor)
            .method("isTranslucent", &UINavigationBarImp::isTranslucent)
            .method("setTranslucent:", &UINavigationBarImp::setTranslucent)
            .method("backgroundImageForBarMetrics:", &UINavigationBarImp::backgroundImage)
            .method("setBackgroundImage:forBarMetrics:", &UINavigationBarImp::setBackgroundImage)
            .method("items", &UINavigationBarImp::items)
            .method("topItem", &UINavigationBarImp::topItem)
            .method("pushNavigationItem:animated:", &UINavigationBarImp::pushNavigationItem)
            .build();
    return cls;
}

Ref<UIAppearance> UINavigationBar::appearance() {
    return send<Ref<UIAppearance>>(class_(), NYX_SEL("appearance"));
}
