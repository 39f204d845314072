// UIResponder's, UIView's and the bars' methods, and appearance proxies.
#include "UIAppearance.h"
#include "objc/Class.h"

#include <mutex>

struct UIViewImp {
    static Ref<UIColor> backgroundColor(UIView* self, SEL) { return self->backgroundColor_; }
    static void setBackgroundColor(UIView* self, SEL, UIColor* c) { self->backgroundColor_ = c; }
    static Ref<UIColor> tintColor(UIView* self, SEL) { return self->tintColor_; }
    static void setTintColor(UIView* self, SEL, UIColor* c) { self->tintColor_ = c; }
    static Ref<UIAppearance> appearance(objc_object* self, SEL) {
        return UIAppearance::appearanceForClass(static_cast<Class>(self));
    }
};

struct UIBarsImp {
    static Ref<NSDictionary> titleTextAttributes(UINavigationBar* self, SEL) {
        return self->titleTextAttributes_;
    }
    static void setTitleTextAttributes(UINavigationBar* self, SEL, NSDictionary* a) {
        self->titleTextAttributes_ = a;
    }
    static Ref<UIColor> navBarTint(UINavigationBar* self, SEL) { return self->barTintColor_; }
    static void setNavBarTint(UINavigationBar* self, SEL, UIColor* c) { self->barTintColor_ = c; }
    static Ref<UIColor> tabBarTint(UITabBar* self, SEL) { return self->barTintColor_; }
    static void setTabBarTint(UITabBar* self, SEL, UIColor* c) { self->barTintColor_ = c; }
};

namespace {

std::mutex& proxyLock() {
    static std::mutex* m = new std::mutex;
    return *m;
}

} // namespace

struct UIAppearanceImp {
    static void record(UIAppearance* self, SEL setter, objc_object* value) {
        std::lock_guard guard(proxyLock());
        for (auto& [sel, v] : self->recorded_) {
            if (sel == setter) {
                v = value;
                return;
            }
        }
        self->recorded_.emplace_back(setter, Ref<objc_object>(value));
    }
    static void set(UIAppearance* self, SEL cmd, objc_object* value) { record(self, cmd, value); }
};

Class UIResponder::class_() {
    static const Class cls = ClassBuilder<UIResponder>("UIResponder", NSObject::class_()).build();
    return cls;
}

Class UIView::class_() {
    static const Class cls = ClassBuilder<UIView>("UIView", UIResponder::class_())
                                 .classMethod("appearance", &UIViewImp::appearance)
                                 .method("backgroundColor", &UIViewImp::backgroundColor)
                                 .method("setBackgroundColor:", &UIViewImp::setBackgroundColor)
                                 .method("tintColor", &UIViewImp::tintColor)
                                 .method("setTintColor:", &UIViewImp::setTintColor)
                                 .ivar<&UIView::backgroundColor_>("_backgroundColor")
                                 .build();
    return cls;
}

Ref<UIAppearance> UIView::appearance() {
    return send<Ref<UIAppearance>>(class_(), NYX_SEL("appearance"));
}

Class UINavigationBar::class_() {
    static const Class cls =
        ClassBuilder<UINavigationBar>("UINavigationBar", UIView::class_())
            .method("titleTextAttributes", &UIBarsImp::titleTextAttributes)
            .method("setTitleTextAttributes:", &UIBarsImp::setTitleTextAttributes)
            .method("barTintColor", &UIBarsImp::navBarTint)
            .method("setBarTintColor:", &UIBarsImp::setNavBarTint)
            .build();
    return cls;
}

Ref<UIAppearance> UINavigationBar::appearance() {
    return send<Ref<UIAppearance>>(class_(), NYX_SEL("appearance"));
}

Class UITabBar::class_() {
    static const Class cls = ClassBuilder<UITabBar>("UITabBar", UIView::class_())
                                 .method("barTintColor", &UIBarsImp::tabBarTint)
                                 .method("setBarTintColor:", &UIBarsImp::setTabBarTint)
                                 .build();
    return cls;
}

Ref<UIAppearance> UITabBar::appearance() {
    return send<Ref<UIAppearance>>(class_(), NYX_SEL("appearance"));
}

Class UIAppearance::class_() {
    static const Class cls = ClassBuilder<UIAppearance>("_UIAppearance", NSObject::class_())
                                 .method("setTitleTextAttributes:", &UIAppearanceImp::set)
                                 .method("setTintColor:", &UIAppearanceImp::set)
                                 .method("setBarTintColor:", &UIAppearanceImp::set)
                                 .method("setBackgroundColor:", &UIAppearanceImp::set)
                                 .build();
    return cls;
}

// One proxy per class, for the life of the process.
Ref<UIAppearance> UIAppearance::appearanceForClass(Class cls) {
    static std::vector<UIAppearance*>* proxies = new std::vector<UIAppearance*>;
    {
        std::lock_guard guard(proxyLock());
        for (UIAppearance* p : *proxies) {
            if (p->class_for_ == cls) {
                return Ref<UIAppearance>(p);
            }
        }
    }
    Ref<UIAppearance> proxy = objc_new<UIAppearance>(class_());
    proxy->class_for_ = cls;
    std::lock_guard guard(proxyLock());
    for (UIAppearance* p : *proxies) {
        if (p->class_for_ == cls) {
            return Ref<UIAppearance>(p); // made meanwhile on another thread
        }
    }
    proxies->push_back(Ref<UIAppearance>(proxy).leakRef());
    return proxy;
}

Ref<objc_object> UIAppearance::recordedValue(SEL setter) const {
    std::lock_guard guard(proxyLock());
    for (const auto& [sel, v] : recorded_) {
        if (sel == setter) {
            return v;
        }
    }
    return nullptr;
}

std::vector<SEL> UIAppearance::recordedSetters() const {
    std::lock_guard guard(proxyLock());
    std::vector<SEL> setters;
    for (const auto& [sel, v] : recorded_) {
        setters.push_back(sel);
    }
    return setters;
}
