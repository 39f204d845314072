// A class named by a replacement's rule, looked up by name until the runtime
// has it and kept from then on, so that a rule run for every view pays for
// the look-up once.
//
//   constinit CachedClass settingsCell{"MNSettingsCell"};
//   if (settingsCell.isKindOf(view)) ...   // false while the class is absent
//
// One object is one static slot: two rules that must share a slot use the
// same object. A name the runtime does not know leaves the slot empty, makes
// every test against it false and is looked up again on a later call once
// any class has been registered since, so a class defined later (an outside
// add-on mapped after ours) is found then.
// A class, once found, is never forgotten: classes live for the process.
//
// Safe on any thread: concurrent first calls store the same class, and the
// slot is an atomic word read and written with relaxed order (the class
// object it points to was complete before objc_getClass could answer it).
#pragma once

#include "objc/NSObject.h"
#include "objc/Runtime.h"

#include <atomic>
#include <cstdint>
#include <string_view>

namespace nyxtone {

class CachedClass {
public:
    constexpr explicit CachedClass(std::string_view name) : name_(name) {}
    CachedClass(const CachedClass&) = delete;
    CachedClass& operator=(const CachedClass&) = delete;

    // The class, or nil while the process has none of that name. A name not
    // found is asked for again only once another class has been registered
    // since: until then the runtime's answer could not differ.
    Class get() {
        Class cls = slot_.load(std::memory_order_relaxed);
        if (cls) {
            return cls;
        }
        const uint64_t registrations = objc_classRegistrations();
        if (registrations == missingSince_.load(std::memory_order_relaxed)) {
            return nullptr;
        }
        cls = objc_getClass(name_);
        if (cls) {
            slot_.store(cls, std::memory_order_relaxed);
        } else {
            missingSince_.store(registrations, std::memory_order_relaxed);
        }
        return cls;
    }

    // -isKindOfClass: against the class, so subclasses count; false for a
    // nil object and while the class is absent (the object is not asked).
    bool isKindOf(NSObject* object) {
        if (!object) {
            return false;
        }
        Class cls = get();
        return cls && object->isKindOfClass(cls);
    }

    std::string_view name() const { return name_; }

private:
    std::string_view name_;
    std::atomic<Class> slot_{nullptr};
    // The registration count at the last look-up that found nothing; none yet.
    std::atomic<uint64_t> missingSince_{UINT64_MAX};
};

} // namespace nyxtone
