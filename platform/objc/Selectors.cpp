// Selectors: names interned once for the process, each with the hash that
// places it in the method caches (see objc_selector in Runtime.h).
#include "RuntimeInternal.h"

using namespace objc::internal;

SEL sel_registerName(std::string_view name) {
    RuntimeState& s = state();
    std::lock_guard guard(s.selectorLock);
    if (auto it = s.selectors.find(name); it != s.selectors.end()) {
        return it->second;
    }
    auto [it, inserted] = s.selectors.emplace(std::string(name), nullptr);
    uint64_t z = (s.selectorStore.size() + 1) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    objc_selector& sel =
        s.selectorStore.emplace_back(objc_selector{it->first.c_str(), z ^ (z >> 31)});
    it->second = &sel;
    return &sel;
}

const char* sel_getName(SEL sel) {
    return sel ? sel->name : "<null selector>";
}
