// What the runtime's own sources share and no other library sees: the
// records behind Class, Method and Ivar, the process-wide registries and
// locks, and the helpers one part of the runtime calls in another.
//
// Locking: `methodLock` guards every method table, every instance-variable
// table, the subclass lists and all cache writes. Caches are published with a
// release store and read without a lock. A change of implementation is
// written into the cached entries in place, so tables are replaced only when
// they grow or when an override changes a cached signature. A replaced table
// is retired, not freed, because a send on another thread may still read it
// and the inlined fast path announces nothing a reclaimer could wait for; the
// tables a class retires by growing add up to less than its live table.
// Class, selector and method records live for the whole process.
//
// Everything here has hidden visibility (the library is built with
// -fvisibility=hidden); only Runtime.h's NYX_EXPORT declarations leave it.
#pragma once

#include "Runtime.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct objc_method {
    objc_method(SEL s, Class c, IMP i, const std::string* t, uint64_t h)
        : sel(s), owner(c), imp(i), types(t), signature(h) {}

    SEL sel;
    Class owner;
    std::atomic<IMP> imp;
    const std::string* types; // the runtime's interned encoding, never freed
    uint64_t signature;
};

struct objc_ivar {
    std::string name;
    std::string types;
    Class owner;
    ptrdiff_t offset;      // from the object's address
    const objc_ivar* next; // the class's variable added before this one
};

struct objc_class_data {
    std::string name;
    // A method lives in its map node, whose address never changes.
    std::unordered_map<SEL, objc_method> methods;
    // The instance variables, newest first. Added under the method lock and
    // published with a release store, read without a lock; never removed.
    std::atomic<const objc_ivar*> ivars{nullptr};
    std::vector<Class> subclasses;
    uintptr_t cacheOccupied = 0;
    objc_cache_entry* cacheTable = nullptr; // owns the table cache_ points to
    bool registered = false;
};

namespace objc::internal {

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct RuntimeState {
    std::mutex methodLock;
    std::vector<objc_cache_entry*> retiredCaches;
    CacheTableObserver cacheTableObserver = nullptr;
    std::unordered_map<uint64_t, std::string> encodings; // hash -> text, to prove hashes exact

    std::shared_mutex classLock;
    std::unordered_map<std::string, Class, StringHash, std::equal_to<>> classes;

    std::mutex selectorLock;
    std::unordered_map<std::string, objc_selector*, StringHash, std::equal_to<>> selectors;
    std::deque<objc_selector> selectorStore;
};

// Immortal: classes and selectors outlive every static destructor that might
// still send a message. Built on first use, so a class defined by another
// library's static initialiser finds it whatever the order of start-up.
RuntimeState& state();

// --- Method tables (MethodTables.cpp) ------------------------------------------

inline objc_method* ownMethodLocked(Class cls, SEL sel) {
    auto it = cls->data_->methods.find(sel);
    return it == cls->data_->methods.end() ? nullptr : &it->second;
}

inline objc_method* findMethodLocked(Class cls, SEL sel) {
    for (Class c = cls; c; c = c->superclass_) {
        if (objc_method* m = ownMethodLocked(c, sel)) {
            return m;
        }
    }
    return nullptr;
}

SEL kindOfSelector();

// The text of a registered encoding's hash, or "?"; takes the method lock.
std::string encodingText(uint64_t hash);

// --- Caches (Dispatch.cpp) -----------------------------------------------------

// The cache word of a class whose cache holds nothing: one table shared by
// every such class, never written.
uintptr_t emptyCache();

// After `cls`'s method table changed for `sel`: every cache of `cls` and of
// the subclasses that do not define `sel` themselves that holds `sel` answers
// what its class resolves now. An entry of the same signature takes the new
// implementation in place; one whose signature changed (an override of
// another signature, at most once per method added) empties its class's cache.
void updateCachesLocked(Class cls, SEL sel, bool changedHere);

// --- Class hierarchy (Classes.cpp) ---------------------------------------------

// object_isKindOfClass, kept inline for the instance-variable accessors,
// which test every object against the variable's class.
inline bool isKindOf(id obj, Class cls) {
    return obj && objc::detail::inheritsFrom(obj->isa_, cls);
}

} // namespace objc::internal
