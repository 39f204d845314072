// UINavigationBar's methods.
#include "UINavigationBar.h"

#include "objc/Class.h"

struct UINavigationBarImp {
    static Ref<NSDictionary> titleTextAttributes(UINavigationBar* self, SEL) {
        return self->titleTextAttributes_;
    }
    static void setTitleTextAttributes(UINavigationBar* self, SEL, NSDictionary* a) {
        self->noteOwnSetting(NYX_SEL("setTitleTextAttributes:"));
        self->titleTextAttributes_ = a;
    }
    static Ref<UIColor> barTintColor(UINavigationBar* self, SEL) { return self->barTintColor_; }
    static void setBarTintColor(UINavigationBar* self, SEL, UIColor* c) {
        self->noteOwnSetting(NYX_SEL("setBarTintColor:"));
        self->barTintColor_ = c;
    }
};

Class UINavigationBar::class_() {
    static const Class cls =
        ClassBuilder<UINavigationBar>("UINavigationBar", UIView::class_())
            .method("titleTextAttributes", &UINavigationBarImp::titleTextAttributes)
            .method("setTitleTextAttributes:", &UINavigationBarImp::setTitleTextAttributes)
            .method("barTintColor", &UINavigationBarImp::barTintColor)
            .method("setBarTintColor:", &UINavigationBarImp::setBarTintColor)
            .build();
    return cls;
}

Ref<UIAppearance> UINavigationBar::appearance() {
    return send<Ref<UIAppearance>>(class_(), NYX_SEL("appearance"));
}
