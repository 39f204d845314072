// Appearance proxies: one per class for the life of the process, each
// recording the last value sent to each of its setters.
#include "UIAppearance.h"

#include "objc/Class.h"
#include "objc/NoDestructor.h"

#include <mutex>

namespace {

// Guards every proxy's recorded settings and the list of proxies. Proxies
// are reached from any thread and outlive static destruction, so neither the
// lock nor the list is ever destroyed.
std::mutex& proxyLock() {
    static NoDestructor<std::mutex> lock;
    return *lock;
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

Class UIAppearance::class_() {
    static const Class cls = ClassBuilder<UIAppearance>("_UIAppearance", NSObject::class_())
                                 .method("setTitleTextAttributes:", &UIAppearanceImp::set)
                                 .method("setTintColor:", &UIAppearanceImp::set)
                                 .method("setBarTintColor:", &UIAppearanceImp::set)
                                 .method("setBackgroundColor:", &UIAppearanceImp::set)
                                 .build();
    return cls;
}

namespace {

// One proxy per class, for the life of the process: the list keeps one
// reference to each. Read and written under proxyLock().
std::vector<Ref<UIAppearance>>& proxies() {
    static NoDestructor<std::vector<Ref<UIAppearance>>> list;
    return *list;
}

Ref<UIAppearance> findProxyLocked(Class cls) {
    for (const Ref<UIAppearance>& p : proxies()) {
        if (p->customizableClass() == cls) {
            return p;
        }
    }
    return nullptr;
}

} // namespace

Ref<UIAppearance> UIAppearance::existingProxyForClass(Class cls) {
    std::lock_guard guard(proxyLock());
    return findProxyLocked(cls);
}

Ref<UIAppearance> UIAppearance::appearanceForClass(Class cls) {
    if (Ref<UIAppearance> existing = existingProxyForClass(cls)) {
        return existing;
    }
    Ref<UIAppearance> proxy = objc_new<UIAppearance>(class_());
    proxy->class_for_ = cls;
    std::lock_guard guard(proxyLock());
    if (Ref<UIAppearance> made = findProxyLocked(cls)) {
        return made; // made meanwhile on another thread
    }
    proxies().push_back(proxy);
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

std::vector<std::pair<SEL, Ref<objc_object>>> UIAppearance::recordedSettings() const {
    std::lock_guard guard(proxyLock());
    return recorded_;
}
