// Method tables and what replacing a method needs: adding and replacing
// methods under the method lock, installing a replacement with its slot,
// the interned signature encodings, and the flag that lets a kind-of test
// skip the send while NSObject's own -isKindOfClass: answers it.
#include "RuntimeInternal.h"

#include <cstdio>
#include <cstdlib>
#include <tuple>

using namespace objc::internal;

// Changes method tables and keeps what is derived from them in step. The public functions check
// their arguments, take the method lock and then either add an entry or give an existing one a new
// implementation. Both paths change the table first, then the caches and, for -isKindOfClass:, the
// per-class flag. The helpers ending in Locked expect the caller to hold that lock.
SEL objc::internal::kindOfSelector() {
    static const SEL sel = sel_registerName("isKindOfClass:");
    return sel;
}

namespace {

// A method's encoding: its hash, which dispatch compares, and its text,
// interned once for every method that shares it.
struct Encoding {
    uint64_t hash;
    const std::string* text;
};

// After -isKindOfClass: changed on `cls` (added, overridden or given another
// implementation): `cls` and its subclasses answer it from the hierarchy
// while it resolves to NSObject's own implementation.
void refreshKindOfLocked(Class cls) {
    const objc_method* m = findMethodLocked(cls, kindOfSelector());
    const bool fromHierarchy = m && m->imp.load(std::memory_order_relaxed) ==
                                        reinterpret_cast<IMP>(&objc::detail::defaultIsKindOfClass);
    cls->kindOfFromHierarchy_.store(fromHierarchy, std::memory_order_release);
    // Each subclass resolves the selector for itself instead of copying the parent's flag, since
    // one with its own -isKindOfClass: keeps its answer whatever `cls` does.
    for (Class sub : cls->data_->subclasses) {
        refreshKindOfLocked(sub);
    }
}

// Callers first make sure that `cls` has no method of its own for `sel`.
void addMethodLocked(Class cls, SEL sel, IMP imp, Encoding encoding) {
    cls->data_->methods.emplace(std::piecewise_construct, std::forward_as_tuple(sel),
                                std::forward_as_tuple(sel, cls, imp, encoding.text, encoding.hash));
    // Passing true makes the update cover `cls` even though it now owns the method. Further down,
    // a subclass with its own method ends the walk, as nothing below it inherits this change.
    updateCachesLocked(cls, sel, true);
    if (sel == kindOfSelector()) {
        refreshKindOfLocked(cls);
    }
}

void setImplementationLocked(objc_method* m, IMP imp) {
    // The store must precede the cache update, which copies the implementation out of the method;
    // in the other order the caches would keep the old one.
    m->imp.store(imp, std::memory_order_release);
    updateCachesLocked(m->owner, m->sel, true);
    if (m->sel == kindOfSelector()) {
        refreshKindOfLocked(m->owner);
    }
}

// Methods keep the returned text pointer, so an interned string must stay at its address for as
// long as they do.
Encoding registerEncodingLocked(std::string_view types) {
    const uint64_t hash = objc_encodingHash(types);
    auto it = state().encodings.find(hash);
    if (it == state().encodings.end()) {
        it = state().encodings.emplace(hash, std::string(types)).first;
    } else if (it->second != types) {
        std::fprintf(stderr, "objc: signature hash collision between %s and %.*s\n",
                     it->second.c_str(), static_cast<int>(types.size()), types.data());
        // Dispatch compares hashes alone, so two texts sharing one hash would pass as the same
        // signature.
        std::abort();
    }
    return {hash, &it->second};
}

} // namespace

std::string objc::internal::encodingText(uint64_t hash) {
    std::lock_guard guard(state().methodLock);
    auto it = state().encodings.find(hash);
    return it == state().encodings.end() ? std::string("?") : it->second;
}

// --- Methods -----------------------------------------------------------------

bool class_addMethod(Class cls, SEL sel, IMP imp, const char* types) {
    if (!cls || !sel || !imp || !types) {
        return false;
    }
    std::lock_guard guard(state().methodLock);
    // Only the class's own method blocks the addition; an inherited one is overridden.
    if (ownMethodLocked(cls, sel)) {
        return false;
    }
    addMethodLocked(cls, sel, imp, registerEncodingLocked(types));
    return true;
}

// For an existing own method `types` is ignored and its signature stays. Null comes back both for
// bad arguments and when a method was added, even if that one overrides an inherited method.
IMP class_replaceMethod(Class cls, SEL sel, IMP imp, const char* types) {
    if (!cls || !sel || !imp) {
        return nullptr;
    }
    std::lock_guard guard(state().methodLock);
    if (objc_method* m = ownMethodLocked(cls, sel)) {
        IMP old = m->imp.load(std::memory_order_relaxed);
        setImplementationLocked(m, imp);
        return old;
    }
    if (types) {
        addMethodLocked(cls, sel, imp, registerEncodingLocked(types));
    }
    return nullptr;
}

// Suppose `cls` inherits `sel` with implementation A and B is installed: `cls` gains its own entry
// for B, the slot receives A, and the superclass is untouched. Installing B again reports
// AlreadyInstalled and leaves A in the slot.
ReplacementResult class_installReplacement(Class cls, SEL sel, IMP imp, IMP* slot,
                                           std::optional<uint64_t> requiredSignature,
                                           SlotRule slotRule) {
    if (!cls) {
        return {ReplacementOutcome::NoClass};
    }
    if (!imp) {
        return {ReplacementOutcome::NilReplacement};
    }
    if (!sel) {
        return {ReplacementOutcome::NoMethod};
    }
    std::lock_guard guard(state().methodLock);
    objc_method* own = ownMethodLocked(cls, sel);
    objc_method* m = own ? own : findMethodLocked(cls, sel);
    if (!m) {
        return {ReplacementOutcome::NoMethod};
    }
    if (requiredSignature && *requiredSignature != m->signature) {
        return {ReplacementOutcome::SignatureMismatch};
    }
    const IMP current = m->imp.load(std::memory_order_relaxed);
    // Tested before the slot is looked at, so that a repeated install neither fails on its own
    // filled slot nor stores the replacement there, which would make it call itself.
    if (current == imp) {
        return {ReplacementOutcome::AlreadyInstalled, current};
    }
    if (slot && *slot && slotRule == SlotRule::MustBeEmpty) {
        return {ReplacementOutcome::SlotInUse};
    }
    // Filled before the replacement can be reached, so its first call already finds the previous
    // implementation.
    if (slot) {
        *slot = current;
    }
    if (own) {
        setImplementationLocked(own, imp);
        return {ReplacementOutcome::Replaced, current};
    }
    // Reusing the inherited hash and interned text keeps senders that were compiled for the old
    // signature matching.
    addMethodLocked(cls, sel, imp, {m->signature, m->types});
    return {ReplacementOutcome::OverrodeInherited, current};
}

Method class_getOwnMethod(Class cls, SEL sel) {
    if (!cls) {
        return nullptr;
    }
    std::lock_guard guard(state().methodLock);
    return ownMethodLocked(cls, sel);
}

Method class_getInstanceMethod(Class cls, SEL sel) {
    if (!cls) {
        return nullptr;
    }
    std::lock_guard guard(state().methodLock);
    return findMethodLocked(cls, sel);
}

Method class_getClassMethod(Class cls, SEL sel) {
    // Class methods are found in the metaclass, which is a class's `isa_`; a metaclass passed in
    // is searched directly.
    return cls ? class_getInstanceMethod(cls->isMeta_ ? cls : cls->isa_, sel) : nullptr;
}

IMP method_getImplementation(Method m) {
    return m ? m->imp.load(std::memory_order_acquire) : nullptr;
}

IMP method_setImplementation(Method m, IMP imp) {
    if (!m || !imp) {
        return nullptr;
    }
    std::lock_guard guard(state().methodLock);
    IMP old = m->imp.load(std::memory_order_relaxed);
    setImplementationLocked(m, imp);
    return old;
}

const char* method_getTypeEncoding(Method m) {
    return m ? m->types->c_str() : nullptr;
}
uint64_t method_getSignatureHash(Method m) {
    return m ? m->signature : 0;
}
SEL method_getName(Method m) {
    return m ? m->sel : nullptr;
}

IMP class_getMethodImplementation(Class cls, SEL sel) {
    return method_getImplementation(class_getInstanceMethod(cls, sel));
}
