// The object runtime: classes and metaclasses, interned selectors, methods
// with their signatures, message sending through a per-class cache, instance
// variables by name.
//
//   SEL s = sel_registerName("setBackgroundColor:");
//   send<void>(view, s, color);          // runs whatever is installed now
//   Ref<UIColor> c = send<Ref<UIColor>>(view, sel_registerName("backgroundColor"));
//
// Sending to nil returns a zero value. An unknown selector and a send whose
// signature differs from the implementation's raise an NSException
// (NSInvalidArgumentException). All functions are safe on any thread; method
// tables change under one lock, and the dispatch fast path takes none.
//
// Cache memory: a table is replaced only when it grows, or when an override
// changes the signature a subclass had cached; replacing an implementation
// updates cached entries in place. Replaced tables are kept (a send on another
// thread may still read one); but for one table per override of another
// signature, they stay smaller than the live ones.
#pragma once

#include "Export.h"
#include "Object.h"
#include "TypeEncoding.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using IMP = void (*)();

// An interned selector. `hash` is fixed when the selector is interned: the
// SplitMix64 mix of its registration number, so that selectors made one after
// another (which also lie next to each other in memory) spread over cache
// buckets like random keys, and the same program hashes the same way each run.
struct objc_selector {
    const char* name;
    uint64_t hash;
};

// One cached look-up result: the selector, its implementation and the hash of
// the implementation's signature; 32 bytes, so that two entries fill one
// cache line exactly. A fill writes the implementation and the signature
// first and publishes the selector last, with release order; a reader that
// sees the selector (acquire) sees the rest. Once published, an entry keeps
// its selector and signature for the life of its table; only the
// implementation changes, in place and with release order, when the method it
// caches gets another implementation of the same signature.
struct alignas(32) objc_cache_entry {
    std::atomic<SEL> sel;
    std::atomic<IMP> imp;
    std::atomic<uint64_t> signature;

    // Acquire, so that what was written before the implementation was
    // published (a replacement's slot) is visible to whoever calls it.
    IMP implementation() const { return imp.load(std::memory_order_acquire); }
    uint64_t signatureHash() const { return signature.load(std::memory_order_relaxed); }

    // Selector and signature tested with one comparison.
    bool holds(SEL s, uint64_t expected) const {
        const auto found = reinterpret_cast<uintptr_t>(sel.load(std::memory_order_acquire));
        return ((found ^ reinterpret_cast<uintptr_t>(s)) | (signatureHash() ^ expected)) == 0;
    }
};

// A published cache is one word: the address of its entries and, in the low
// six bits, the shift that turns a 64-bit hash into a bucket (64 -
// log2(capacity); capacity is a power of two, at least 2), so that a look-up
// finds both with a single load. Tables are aligned to 64 bytes, which keeps
// those bits free and puts buckets 2n and 2n + 1 in one cache line. A shift
// by the whole word shifts by its low six bits, as x86-64's and AArch64's
// shifts of 64-bit values do, so the fast path spends no instruction on
// masking it.
namespace objc::detail {
inline constexpr uintptr_t kCacheShiftMask = 63;

[[gnu::always_inline]] inline const objc_cache_entry* cacheEntries(uintptr_t word) {
    return reinterpret_cast<const objc_cache_entry*>(word & ~kCacheShiftMask);
}
[[gnu::always_inline]] inline uintptr_t cacheShift(uintptr_t word) {
    return word & kCacheShiftMask;
}
} // namespace objc::detail

struct objc_method;
struct objc_ivar;
using Method = objc_method*;
using Ivar = const objc_ivar*;

// Makes an instance of the nearest native C++ type; the runtime sets isa_.
using ClassFactory = objc_object* (*)();

struct objc_class_data; // method and variable tables, subclasses; RuntimeInternal.h

template <class T>
class ClassBuilder; // Class.h

struct NYX_EXPORT objc_class : objc_object {
    std::atomic<uintptr_t> cache_;
    objc_class* superclass_ = nullptr;
    const char* name_ = "";
    bool isMeta_ = false;
    // Whether -isKindOfClass: sent to an instance of this class resolves to
    // NSObject's own implementation, so that the class hierarchy alone answers
    // it (objc_opt_isKindOfClass). Kept by the runtime under its method lock.
    std::atomic<bool> kindOfFromHierarchy_{false};
    ClassFactory factory_ = nullptr;
    objc_class_data* data_ = nullptr;
    // The class's ancestors by depth, the root first: display_[d] is the
    // ancestor d links below the root (the class itself at its own depth),
    // null past the class's depth. Set when the class is made and never
    // changed, so that a kind-of test against a class of depth d is one
    // comparison; a class deeper than the display is found by the walk.
    static constexpr uint32_t kDisplayDepth = 16;
    uint32_t depth_ = 0;
    objc_class* display_[kDisplayDepth] = {};

    objc_class();
    ~objc_class() override;
};

// --- Selectors ---------------------------------------------------------------

NYX_EXPORT SEL sel_registerName(std::string_view name);
NYX_EXPORT const char* sel_getName(SEL sel);

namespace objc::detail {
// Interns `name` into a call site's slot; concurrent first calls store the
// same selector.
[[gnu::cold, gnu::noinline]] inline SEL internSelector(std::atomic<SEL>& slot,
                                                       std::string_view name) {
    const SEL sel = sel_registerName(name);
    slot.store(sel, std::memory_order_release);
    return sel;
}
} // namespace objc::detail

// A selector interned once per call site. The slot is a constant-initialised
// word rather than a guarded static, so that a send reads it with one load
// and one test.
#define NYX_SEL(literal)                                                                           \
    ([]() -> SEL {                                                                                 \
        static constinit std::atomic<SEL> nyx_sel_{nullptr};                                       \
        if (const SEL nyx_found_ = nyx_sel_.load(std::memory_order_acquire)) [[likely]] {          \
            return nyx_found_;                                                                     \
        }                                                                                          \
        return objc::detail::internSelector(nyx_sel_, literal);                                    \
    }())

// --- Classes -----------------------------------------------------------------

NYX_EXPORT Class objc_getClass(std::string_view name);
// How many classes have been registered so far. A name objc_getClass did
// not find stays unknown while this number is unchanged, so a cache of
// look-ups by name can skip asking again until it moves.
NYX_EXPORT uint64_t objc_classRegistrations();
NYX_EXPORT Class objc_getMetaClass(std::string_view name);

// The class look-up hook, as the runtime offers it to libraries that make
// classes on demand: objc_getClass asks it for a name no registered class
// has. The hook answers true and writes the class into *outClass (registered
// by then) when it provides that name, and otherwise hands the name to the
// hook it replaced, which objc_setHook_getClass wrote into *outOldValue
// before the new hook could be called. Hooks are chained, never removed;
// they may be called on any thread, also concurrently. Installing a hook
// counts as a registration (objc_classRegistrations), since a name that was
// unknown may now be found.
using objc_hook_getClass = bool (*)(const char* name, Class* outClass);
NYX_EXPORT void objc_setHook_getClass(objc_hook_getClass newValue, objc_hook_getClass* outOldValue);
NYX_EXPORT Class object_getClass(id obj);
NYX_EXPORT const char* class_getName(Class cls);
NYX_EXPORT Class class_getSuperclass(Class cls);
NYX_EXPORT bool class_isMetaClass(Class cls);
NYX_EXPORT std::vector<Class> objc_copyClassList();

// A run-time subclass of `superclass` (nil when the name is taken). It is
// usable once registered; instances are made by the superclass's factory.
NYX_EXPORT Class objc_allocateClassPair(Class superclass, std::string_view name,
                                        size_t extraBytes = 0);
NYX_EXPORT void objc_registerClassPair(Class cls);

// Defines a class backed by a C++ type; used by ClassBuilder (Class.h).
NYX_EXPORT Class objc_defineNativeClass(std::string_view name, Class superclass,
                                        ClassFactory factory);

// Instances: +alloc goes through this. The result holds one reference.
NYX_EXPORT Ref<objc_object> class_createInstance(Class cls);

// --- Methods -----------------------------------------------------------------

// Adds a method when `cls` has none of that name of its own (an inherited one
// is overridden for this class and its subclasses); otherwise leaves the
// existing method and answers false. `types` is the signature's encoding.
NYX_EXPORT bool class_addMethod(Class cls, SEL sel, IMP imp, const char* types);
NYX_EXPORT IMP class_replaceMethod(Class cls, SEL sel, IMP imp, const char* types);
NYX_EXPORT Method class_getInstanceMethod(Class cls, SEL sel); // searches superclasses
NYX_EXPORT Method class_getClassMethod(Class cls, SEL sel);
NYX_EXPORT Method class_getOwnMethod(Class cls, SEL sel); // this class only
NYX_EXPORT IMP method_getImplementation(Method m);
NYX_EXPORT IMP method_setImplementation(Method m, IMP imp); // answers the old one
NYX_EXPORT const char* method_getTypeEncoding(Method m);
NYX_EXPORT uint64_t method_getSignatureHash(Method m);
NYX_EXPORT SEL method_getName(Method m);
NYX_EXPORT IMP class_getMethodImplementation(Class cls, SEL sel); // nil when none
NYX_EXPORT bool class_respondsToSelector(Class cls, SEL sel);

// Replacing a method while saving what it replaced, as one step under the
// runtime's method lock, so that concurrent replacements of one method are
// serialised and each sees the one before it.
enum class ReplacementOutcome {
    Replaced,          // the class's own method now runs the replacement
    OverrodeInherited, // the class got its own method, of the inherited signature
    AlreadyInstalled,  // the class already runs the replacement: nothing changed
    NilReplacement,    // refused: nothing changed
    NoClass,           // nothing changed
    NoMethod,          // neither own nor inherited: nothing changed
    SignatureMismatch, // the method's signature is not `requiredSignature`
    SlotInUse,         // SlotRule::MustBeEmpty and the slot is not null: nothing changed
};

// Whether the slot may be overwritten. A slot that belongs to one replacement
// (substrate::Replacement) is written once; writing it again while the
// replacement runs elsewhere would change what that class's calls reach.
enum class SlotRule { Overwrite, MustBeEmpty };

struct ReplacementResult {
    ReplacementOutcome outcome = ReplacementOutcome::NoClass;
    IMP previous = nullptr; // what the class ran before, when installed

    bool installed() const {
        return outcome == ReplacementOutcome::Replaced ||
               outcome == ReplacementOutcome::OverrodeInherited;
    }
};

// Finds the implementation `cls` runs for `sel` (its own or the inherited
// one) and, unless that is already `imp` or its signature is not
// `requiredSignature`, writes it to `*slot` (when `slot` is given) and then
// publishes `imp`: as the own method's implementation, or as a new own method
// with the inherited signature. The slot is written before any thread can run
// `imp` through `cls`, and never again by this call. Caches of `cls` and its
// subclasses answer `imp` from the next send on. With SlotRule::MustBeEmpty a
// slot that is not null refuses the request (SlotInUse), unless the class
// already runs `imp` (AlreadyInstalled).
[[nodiscard]] NYX_EXPORT ReplacementResult class_installReplacement(
    Class cls, SEL sel, IMP imp, IMP* slot, std::optional<uint64_t> requiredSignature,
    SlotRule slotRule = SlotRule::Overwrite);

// Typed registration: the encoding is derived from the function's own type.
template <class F>
bool class_addMethod(Class cls, SEL sel, F fn) {
    return class_addMethod(cls, sel, reinterpret_cast<IMP>(fn),
                           MethodSignature<F>::string().c_str());
}

// --- Cache tables -----------------------------------------------------------

// What happens to a table of a per-class cache: made for a class's cache, or
// retired when that cache grew or was emptied (kept, not freed, since a
// reader might still be reading it). The shared empty table is neither.
enum class CacheTableEvent { Made, Retired };
using CacheTableObserver = void (*)(CacheTableEvent event, size_t bytes);

// Sets the function told of every table made or retired from now on, nullptr
// for none, and answers the one it replaces. The observer is called with the
// runtime's method lock held, so calls are serialised; it must not send a
// message or change a method.
NYX_EXPORT CacheTableObserver objc_setCacheTableObserver(CacheTableObserver observer);

// --- Instance variables ------------------------------------------------------

// A variable lives in the object's own storage, `offset` bytes from the
// object's address (an `id`), as on the platform: for an object-valued
// variable, `*(id*)((char*)obj + ivar_getOffset(ivar))` is its value,
// borrowed. Native classes register their data members (Class.h); an
// object-valued member is a Ref<U>, which is one object pointer.
NYX_EXPORT Ivar class_getInstanceVariable(Class cls, std::string_view name);
NYX_EXPORT const char* ivar_getName(Ivar ivar);
NYX_EXPORT const char* ivar_getTypeEncoding(Ivar ivar);
// The variable's offset in bytes from the object's address; 0 for nil.
NYX_EXPORT ptrdiff_t ivar_getOffset(Ivar ivar);
// False, adding nothing, for a nil class or a name the class or a superclass
// already has.
NYX_EXPORT bool class_addNativeIvar(Class cls, std::string_view name, std::string_view types,
                                    ptrdiff_t offset);

// Object-valued variables. Reading gives a borrowed pointer; writing retains
// the new value and releases the old. A variable of another type, or an object
// that is not of the variable's class, reads as nil and ignores the write.
NYX_EXPORT id object_getIvar(id obj, Ivar ivar);
NYX_EXPORT void object_setIvar(id obj, Ivar ivar, id value);

// The address of a variable of the given encoding, or null when the object or
// the encoding does not fit. Used by the typed accessors below.
NYX_EXPORT void* object_getIvarAddress(id obj, Ivar ivar, std::string_view types);

// Scalars: reading a variable of another type raises NSInvalidArgumentException.
template <class V>
V object_getIvarValue(id obj, Ivar ivar);
template <class V>
void object_setIvarValue(id obj, Ivar ivar, V value);

// --- Messaging ---------------------------------------------------------------

namespace objc::detail {

NYX_EXPORT const objc_cache_entry* lookUpAndFill(Class cls, SEL sel);
[[noreturn]] NYX_EXPORT void raiseUnrecognized(id self, SEL sel);
[[noreturn]] NYX_EXPORT void raiseSignatureMismatch(id self, SEL sel, uint64_t expected,
                                                    const std::string& expectedTypes);
[[noreturn]] NYX_EXPORT void raiseIvarMismatch(id obj, Ivar ivar, const std::string& types);

// The selector's home bucket in a table of 2^(64 - shift) entries: the top
// bits of its hash.
inline uintptr_t selectorBucket(SEL sel, uintptr_t shift) {
    return static_cast<uintptr_t>(sel->hash >> shift);
}

// The j-th bucket a look-up visits, for a selector whose home bucket is
// `home` in a table of mask + 1 buckets: the home bucket, the other half of
// its cache line, then the following lines in turn, each in the same order.
// Fills take the first empty bucket of this sequence, so that most displaced
// selectors sit in the second bucket, which the inlined fast path tests
// straight after the first, in the same cache line.
inline uintptr_t probeBucket(uintptr_t home, uintptr_t j, uintptr_t mask) {
    return ((((home >> 1) + (j >> 1)) << 1) | ((home ^ j) & 1)) & mask;
}

[[gnu::always_inline]] inline const objc_cache_entry* cacheFindIn(uintptr_t word, SEL sel) {
    const objc_cache_entry* entries = cacheEntries(word);
    const uintptr_t shift = cacheShift(word);
    const uintptr_t mask = ~uintptr_t{0} >> shift;
    const uintptr_t home = selectorBucket(sel, shift);
    for (uintptr_t j = 0; j <= mask; ++j) {
        const objc_cache_entry* e = &entries[probeBucket(home, j, mask)];
        const SEL found = e->sel.load(std::memory_order_acquire);
        if (found == sel) [[likely]] {
            return e;
        }
        if (!found) {
            return nullptr;
        }
    }
    return nullptr;
}

[[gnu::always_inline]] inline const objc_cache_entry* cacheFind(Class cls, SEL sel) {
    return cacheFindIn(cls->cache_.load(std::memory_order_acquire), sel);
}

// Everything the inline probe does not answer: filling the cache on a miss, raising
// for an unknown selector or a signature that differs. Answers the
// implementation to call.
using SignatureText = std::string (*)();
NYX_EXPORT IMP findImplementationSlow(id self, SEL sel, uint64_t expected, SignatureText text);

// Past the first two buckets, still inline: the following lines in probe
// order, up to the first empty bucket. Answers null when the selector is not
// there with the expected signature.
[[gnu::always_inline]] inline IMP probeFurther(const objc_cache_entry* entries, uintptr_t home,
                                               uintptr_t shift, SEL sel, uint64_t expected) {
    const uintptr_t mask = ~uintptr_t{0} >> shift;
    for (uintptr_t j = 2; j <= mask; ++j) {
        const objc_cache_entry* e = &entries[probeBucket(home, j, mask)];
        if (e->holds(sel, expected)) {
            return e->implementation();
        }
        if (!e->sel.load(std::memory_order_relaxed)) {
            return nullptr;
        }
    }
    return nullptr;
}

// The fast path, inlined into every call site. A hit in the home bucket
// makes six loads: the receiver's class, its cache word, the selector's hash,
// then the entry's selector, signature and implementation, with a single test
// of selector and signature together. A selector displaced into the other
// half of the home bucket's cache line costs three more loads from that same
// line; one displaced further is found by the inline loop over the following
// lines. Only a miss (the first empty bucket reached), an unknown selector or
// a signature mismatch goes out of line.
template <class R, class... A>
[[gnu::always_inline]] inline R sendTyped(id self, SEL sel, A... args) {
    if (!self) [[unlikely]] {
        if constexpr (!std::is_void_v<R>) {
            return R{};
        } else {
            return;
        }
    }
    constexpr uint64_t expected = signatureHash<R, A...>();
    const uintptr_t word = self->isa_->cache_.load(std::memory_order_acquire);
    const objc_cache_entry* entries = cacheEntries(word);
    const uintptr_t home = selectorBucket(sel, cacheShift(word));
    const objc_cache_entry* e = &entries[home];
    IMP imp;
    if (e->holds(sel, expected)) [[likely]] {
        imp = e->implementation();
    } else if (e = &entries[home ^ 1]; e->holds(sel, expected)) {
        imp = e->implementation();
    } else {
        imp = probeFurther(entries, home, cacheShift(word), sel, expected);
        if (!imp) [[unlikely]] {
            imp = findImplementationSlow(self, sel, expected, &signatureString<R, A...>);
        }
    }
    return reinterpret_cast<R (*)(id, SEL, A...)>(imp)(self, sel, args...);
}

} // namespace objc::detail

// Sends `sel` to `receiver` (an object, a Class, a Ref, or nil). Arguments keep
// their C++ types, so pass exactly the types of the method: 1.0, not 1.
template <class R, class Receiver, class... A>
[[gnu::always_inline]] inline R send(const Receiver& receiver, SEL sel, A&&... args) {
    id self;
    if constexpr (std::is_base_of_v<RefBase, Receiver>) {
        self = receiver.object();
    } else if constexpr (std::is_same_v<Receiver, std::nullptr_t>) {
        self = nullptr;
    } else {
        self = receiver;
    }
    return objc::detail::sendTyped<R, objc::detail::PassAsT<A>...>(
        self, sel, static_cast<objc::detail::PassAsT<A>>(args)...);
}

// Sends to the superclass's implementation, as `[super ...]` does: the method
// is looked up from `cls`'s superclass, the receiver stays `self`.
NYX_EXPORT IMP objc_superLookUp(Class cls, SEL sel, uint64_t signature, const std::string& types,
                                id self);

template <class R, class... A>
R sendSuper(Class cls, id self, SEL sel, A&&... args) {
    using namespace objc::detail;
    if (!self) {
        if constexpr (!std::is_void_v<R>) {
            return R{};
        } else {
            return;
        }
    }
    constexpr uint64_t expected = signatureHash<R, PassAsT<A>...>();
    IMP imp = objc_superLookUp(cls, sel, expected, signatureText<R, PassAsT<A>...>(), self);
    return reinterpret_cast<R (*)(id, SEL, PassAsT<A>...)>(imp)(self, sel,
                                                                static_cast<PassAsT<A>>(args)...);
}

// --- Introspection -----------------------------------------------------------

NYX_EXPORT bool object_isKindOfClass(id obj, Class cls); // subclasses count
NYX_EXPORT bool object_isMemberOfClass(id obj, Class cls);

namespace objc::detail {
// Whether `c` is `cls` or one of its subclasses: the display entry at
// `cls`'s depth, or the superclass walk for a class deeper than the display.
[[gnu::always_inline]] inline bool inheritsFrom(Class c, Class cls) {
    if (!cls) {
        return false;
    }
    if (cls->depth_ < objc_class::kDisplayDepth) [[likely]] {
        return c->display_[cls->depth_] == cls;
    }
    for (; c; c = c->superclass_) {
        if (c == cls) {
            return true;
        }
    }
    return false;
}

// NSObject's -isKindOfClass:. The runtime knows it by address: a class whose
// -isKindOfClass: resolves to it is answered from the hierarchy.
NYX_EXPORT bool defaultIsKindOfClass(id self, SEL sel, Class cls);
// The message itself, out of line so that the walk above stays small.
NYX_EXPORT bool sendKindOf(id self, Class cls);
} // namespace objc::detail

// What `[obj isKindOfClass:cls]` answers, as a compiler emits it: when the
// receiver's class answers with NSObject's own implementation, the class
// hierarchy is walked in line without a send; otherwise (any class on the way
// defines or replaces -isKindOfClass:, or the receiver's root is not NSObject)
// the message is sent. Either way the answer is the message's.
[[gnu::always_inline]] inline bool objc_opt_isKindOfClass(id obj, Class cls) {
    if (!obj) {
        return false;
    }
    Class c = obj->isa_;
    if (c->kindOfFromHierarchy_.load(std::memory_order_relaxed)) [[likely]] {
        return objc::detail::inheritsFrom(c, cls);
    }
    return objc::detail::sendKindOf(obj, cls);
}

// One spelling for "is it one, and give it to me as one": p as a T when it is
// an instance of T's class or of a subclass, otherwise nil.
//
//   if (NSString* s = objc_cast<NSString>(value)) { ... }      // borrowed
//   Ref<NSString> s = objc_cast<NSString>(ref);                 // a new reference
//   Ref<NSDictionary> d = objc_cast<NSDictionary>(std::move(ref)); // the same one
template <class T, class U>
[[nodiscard]] T* objc_cast(U* p) {
    if (p && object_isKindOfClass(p, T::class_())) {
        return static_cast<T*>(p);
    }
    return nullptr;
}

template <class T, class U>
[[nodiscard]] Ref<T> objc_cast(const Ref<U>& p) {
    return Ref<T>(objc_cast<T>(p.get()));
}

// Moves the reference into the result without a retain or a release. When the
// object is not a T, the result is nil and `p` keeps its reference.
template <class T, class U>
[[nodiscard]] Ref<T> objc_cast(Ref<U>&& p) {
    if (!objc_cast<T>(p.get())) {
        return nullptr;
    }
    return Ref<T>(kAdopt, static_cast<T*>(p.leakRef()));
}

// The unchecked form, for an object whose class is known by construction (a
// fresh instance of T's class): the reference moves across, nothing is tested.
template <class T, class U>
[[nodiscard]] Ref<T> staticRefCast(Ref<U>&& p) noexcept {
    return Ref<T>(kAdopt, static_cast<T*>(p.leakRef()));
}

// --- Typed instance variables ------------------------------------------------

template <class V>
V object_getIvarValue(id obj, Ivar ivar) {
    constexpr std::string_view types = TypeEncoding<V>::value;
    void* address = object_getIvarAddress(obj, ivar, types);
    if (!address) {
        objc::detail::raiseIvarMismatch(obj, ivar, std::string(types));
    }
    return *static_cast<V*>(address);
}

template <class V>
void object_setIvarValue(id obj, Ivar ivar, V value) {
    constexpr std::string_view types = TypeEncoding<V>::value;
    void* address = object_getIvarAddress(obj, ivar, types);
    if (!address) {
        objc::detail::raiseIvarMismatch(obj, ivar, std::string(types));
    }
    *static_cast<V*>(address) = value;
}
