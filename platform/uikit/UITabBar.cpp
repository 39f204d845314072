// UITabBar's methods.
#include "UITabBar.h"

#include "objc/Class.h"

struct UITabBarImp {
    static Ref<UIColor> barTintColor(UITabBar* self, SEL) { return self->barTintColor_; }
    static void setBarTintColor(UITabBar* self, SEL, UIColor* c) {
        self->noteOwnSetting(NYX_SEL("setBarTintColor:"));
        self->barTintColor_ = c;
    }
};

Class UITabBar::class_() {
    static const Class cls = ClassBuilder<UITabBar>("UITabBar", UIView::class_())
                                 .method("barTintColor", &UITabBarImp::barTintColor)
                                 .method("setBarTintColor:", &UITabBarImp::setBarTintColor)
                                 .build();
    return cls;
}

Ref<UIAppearance> UITabBar::appearance() {
    return send<Ref<UIAppearance>>(class_(), NYX_SEL("appearance"));
}
