// The runtime's tables and the slow paths of dispatch.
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
#include "Runtime.h"

#include "NSException.h"
#include "NoDestructor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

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
    IvarAddress address;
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

namespace {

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

// Counted apart from the tables so that reading it needs no guarded static.
constinit std::atomic<uint64_t> classRegistrations{0};

// Immortal: classes and selectors outlive every static destructor that might
// still send a message.
RuntimeState& state() {
    static NoDestructor<RuntimeState> s;
    return *s;
}

using objc::detail::kCacheAddressMask;
using objc::detail::kCacheShiftPosition;

objc_cache_entry* tableOf(uintptr_t word) {
    return reinterpret_cast<objc_cache_entry*>(word & kCacheAddressMask);
}

uintptr_t shiftOf(uintptr_t word) {
    return word >> kCacheShiftPosition;
}
uintptr_t capacityOf(uintptr_t word) {
    return uintptr_t{1} << (64 - shiftOf(word));
}

// Tables start on a cache line, so that a bucket and its second-chance
// neighbour (the other half of the line) are read together.
constexpr size_t kCacheLineBytes = 2 * sizeof(objc_cache_entry);
static_assert(kCacheLineBytes == 64);

uintptr_t allocateTable(unsigned log2Capacity) {
    const uintptr_t capacity = uintptr_t{1} << log2Capacity;
    void* raw =
        ::operator new (capacity * sizeof(objc_cache_entry), std::align_val_t{kCacheLineBytes});
    auto* entries = static_cast<objc_cache_entry*>(raw);
    for (uintptr_t i = 0; i < capacity; ++i) {
        new (&entries[i]) objc_cache_entry{};
    }
    auto address = reinterpret_cast<uintptr_t>(entries);
    if ((address & ~kCacheAddressMask) != 0 || log2Capacity < 1 || log2Capacity > 32) {
        std::fprintf(stderr, "objc: cache table does not fit in one word\n");
        std::abort();
    }
    return address | (uintptr_t{64 - log2Capacity} << kCacheShiftPosition);
}

void tellCacheTableObserver(CacheTableEvent event, uintptr_t word) {
    if (CacheTableObserver observer = state().cacheTableObserver) {
        observer(event, capacityOf(word) * sizeof(objc_cache_entry));
    }
}

// A table for one class's cache.
uintptr_t allocateCache(unsigned log2Capacity) {
    const uintptr_t word = allocateTable(log2Capacity);
    tellCacheTableObserver(CacheTableEvent::Made, word);
    return word;
}

// Tables are owned through plain pointers as well as through the packed
// cache words, so that leak checkers, which look for pointers, see them owned.
objc_cache_entry* emptyTable = nullptr;

uintptr_t emptyCache() {
    static const uintptr_t empty = [] {
        uintptr_t word = allocateTable(1);
        emptyTable = tableOf(word);
        return word;
    }();
    return empty;
}

// A replaced table may still be read by a thread that loaded it just before;
// it is kept, not freed.
void retireCacheLocked(uintptr_t word) {
    if (word != emptyCache()) {
        state().retiredCaches.push_back(tableOf(word));
        tellCacheTableObserver(CacheTableEvent::Retired, word);
    }
}

void insertEntry(uintptr_t word, SEL sel, IMP imp, uint64_t signature) {
    objc_cache_entry* entries = tableOf(word);
    const uintptr_t mask = capacityOf(word) - 1;
    const uintptr_t home = objc::detail::selectorBucket(sel, shiftOf(word));
    uintptr_t j = 0;
    while (entries[objc::detail::probeBucket(home, j, mask)].sel.load(std::memory_order_relaxed)) {
        ++j;
    }
    objc_cache_entry& e = entries[objc::detail::probeBucket(home, j, mask)];
    e.imp.store(imp, std::memory_order_relaxed);
    e.signature.store(signature, std::memory_order_relaxed);
    e.sel.store(sel, std::memory_order_release);
}

// Adds an entry in place while the table stays at most half full,
// so probes end quickly on an empty bucket; otherwise publishes a table of
// twice the size with the old entries and the new one.
const objc_cache_entry* cacheInsertLocked(Class cls, SEL sel, IMP imp, uint64_t signature) {
    objc_class_data* data = cls->data_;
    uintptr_t word = cls->cache_.load(std::memory_order_relaxed);
    const uintptr_t capacity = capacityOf(word);
    if (word == emptyCache() || (data->cacheOccupied + 1) * 2 > capacity) {
        const auto log2Capacity = static_cast<unsigned>(64 - shiftOf(word));
        uintptr_t fresh = allocateCache(std::max(log2Capacity + 1, 3u));
        objc_cache_entry* old = tableOf(word);
        for (uintptr_t i = 0; i < capacity; ++i) {
            if (SEL s = old[i].sel.load(std::memory_order_relaxed)) {
                insertEntry(fresh, s, old[i].implementation(), old[i].signatureHash());
            }
        }
        cls->cache_.store(fresh, std::memory_order_release);
        data->cacheTable = tableOf(fresh);
        retireCacheLocked(word);
        word = fresh;
    }
    insertEntry(word, sel, imp, signature);
    ++data->cacheOccupied;
    return objc::detail::cacheFind(cls, sel);
}

// Empties one class's cache; its table is retired.
void flushCacheLocked(Class cls) {
    retireCacheLocked(cls->cache_.exchange(emptyCache(), std::memory_order_acq_rel));
    cls->data_->cacheOccupied = 0;
    cls->data_->cacheTable = nullptr;
}

objc_method* ownMethodLocked(Class cls, SEL sel) {
    auto it = cls->data_->methods.find(sel);
    return it == cls->data_->methods.end() ? nullptr : &it->second;
}

objc_method* findMethodLocked(Class cls, SEL sel) {
    for (Class c = cls; c; c = c->superclass_) {
        if (objc_method* m = ownMethodLocked(c, sel)) {
            return m;
        }
    }
    return nullptr;
}

// After `cls`'s method table changed for `sel`: every cache of `cls` and of
// the subclasses that do not define `sel` themselves that holds `sel` answers
// what its class resolves now. An entry of the same signature takes the new
// implementation in place; one whose signature changed (an override of
// another signature, at most once per method added) empties its class's cache.
void updateCachesLocked(Class cls, SEL sel, bool changedHere) {
    if (!changedHere && ownMethodLocked(cls, sel)) {
        return;
    }
    const uintptr_t word = cls->cache_.load(std::memory_order_relaxed);
    if (const objc_cache_entry* cached = objc::detail::cacheFindIn(word, sel)) {
        objc_method* m = findMethodLocked(cls, sel);
        auto* entry = const_cast<objc_cache_entry*>(cached);
        if (m->signature == entry->signatureHash()) {
            entry->imp.store(m->imp.load(std::memory_order_relaxed), std::memory_order_release);
        } else {
            flushCacheLocked(cls);
        }
    }
    for (Class sub : cls->data_->subclasses) {
        updateCachesLocked(sub, sel, false);
    }
}

// A method's encoding: its hash, which dispatch compares, and its text,
// interned once for every method that shares it.
struct Encoding {
    uint64_t hash;
    const std::string* text;
};

SEL kindOfSelector() {
    static const SEL sel = sel_registerName("isKindOfClass:");
    return sel;
}

// After -isKindOfClass: changed on `cls` (added, overridden or given another
// implementation): `cls` and its subclasses answer it from the hierarchy
// while it resolves to NSObject's own implementation.
void refreshKindOfLocked(Class cls) {
    const objc_method* m = findMethodLocked(cls, kindOfSelector());
    const bool fromHierarchy =
        m && m->imp.load(std::memory_order_relaxed) ==
                 reinterpret_cast<IMP>(&objc::detail::defaultIsKindOfClass);
    cls->kindOfFromHierarchy_.store(fromHierarchy, std::memory_order_release);
    for (Class sub : cls->data_->subclasses) {
        refreshKindOfLocked(sub);
    }
}

void addMethodLocked(Class cls, SEL sel, IMP imp, Encoding encoding) {
    cls->data_->methods.emplace(std::piecewise_construct, std::forward_as_tuple(sel),
                                std::forward_as_tuple(sel, cls, imp, encoding.text, encoding.hash));
    updateCachesLocked(cls, sel, true);
    if (sel == kindOfSelector()) {
        refreshKindOfLocked(cls);
    }
}

void setImplementationLocked(objc_method* m, IMP imp) {
    m->imp.store(imp, std::memory_order_release);
    updateCachesLocked(m->owner, m->sel, true);
    if (m->sel == kindOfSelector()) {
        refreshKindOfLocked(m->owner);
    }
}

Encoding registerEncodingLocked(std::string_view types) {
    const uint64_t hash = objc_encodingHash(types);
    auto it = state().encodings.find(hash);
    if (it == state().encodings.end()) {
        it = state().encodings.emplace(hash, std::string(types)).first;
    } else if (it->second != types) {
        std::fprintf(stderr, "objc: signature hash collision between %s and %.*s\n",
                     it->second.c_str(), static_cast<int>(types.size()), types.data());
        std::abort();
    }
    return {hash, &it->second};
}

std::string encodingText(uint64_t hash) {
    std::lock_guard guard(state().methodLock);
    auto it = state().encodings.find(hash);
    return it == state().encodings.end() ? std::string("?") : it->second;
}

Class makeClass(std::string_view name, Class superclass, bool meta) {
    Class cls = new objc_class();
    cls->data_ = new objc_class_data();
    cls->data_->name = std::string(name);
    cls->name_ = cls->data_->name.c_str();
    cls->superclass_ = superclass;
    cls->isMeta_ = meta;
    return cls;
}

// A class and its metaclass, wired as the runtime wires them: the metaclass of
// a root class inherits from the root class itself and is its own isa.
Class makeClassPair(std::string_view name, Class superclass, ClassFactory factory) {
    Class cls = makeClass(name, superclass, false);
    Class meta = makeClass(name, superclass ? superclass->isa_ : cls, true);
    cls->isa_ = meta;
    meta->isa_ = superclass ? superclass->isa_->isa_ : meta;
    cls->factory_ = factory ? factory : (superclass ? superclass->factory_ : nullptr);
    std::lock_guard guard(state().methodLock);
    cls->kindOfFromHierarchy_.store(cls->superclass_ && cls->superclass_->kindOfFromHierarchy_,
                                    std::memory_order_relaxed);
    meta->kindOfFromHierarchy_.store(meta->superclass_->kindOfFromHierarchy_,
                                     std::memory_order_relaxed);
    if (superclass) {
        superclass->data_->subclasses.push_back(cls);
        superclass->isa_->data_->subclasses.push_back(meta);
    } else {
        cls->data_->subclasses.push_back(meta);
    }
    return cls;
}

std::string describeReceiver(id self, SEL sel) {
    Class cls = self->isa_;
    bool isClass = cls->isMeta_;
    std::string s = isClass ? "+[" : "-[";
    s += cls->name_;
    s += ' ';
    s += sel_getName(sel);
    s += ']';
    return s;
}

std::string pointerText(const void* p) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", p);
    return buffer;
}

} // namespace

objc_class::objc_class() : cache_(emptyCache()) {}
objc_class::~objc_class() = default;

// --- Selectors ---------------------------------------------------------------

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

// --- Classes -----------------------------------------------------------------

Class objc_getClass(std::string_view name) {
    RuntimeState& s = state();
    std::shared_lock guard(s.classLock);
    auto it = s.classes.find(name);
    return it == s.classes.end() ? nullptr : it->second;
}

Class objc_getMetaClass(std::string_view name) {
    Class cls = objc_getClass(name);
    return cls ? cls->isa_ : nullptr;
}

Class object_getClass(id obj) {
    return obj ? obj->isa_ : nullptr;
}
const char* class_getName(Class cls) {
    return cls ? cls->name_ : "nil";
}
Class class_getSuperclass(Class cls) {
    return cls ? cls->superclass_ : nullptr;
}
bool class_isMetaClass(Class cls) {
    return cls && cls->isMeta_;
}

std::vector<Class> objc_copyClassList() {
    RuntimeState& s = state();
    std::shared_lock guard(s.classLock);
    std::vector<Class> list;
    for (const auto& [name, cls] : s.classes) {
        list.push_back(cls);
    }
    return list;
}

Class objc_allocateClassPair(Class superclass, std::string_view name, size_t /*extraBytes*/) {
    if (objc_getClass(name)) {
        return nullptr;
    }
    return makeClassPair(name, superclass, nullptr);
}

void objc_registerClassPair(Class cls) {
    if (!cls || cls->isMeta_) {
        return;
    }
    RuntimeState& s = state();
    std::unique_lock guard(s.classLock);
    if (cls->data_->registered) {
        return;
    }
    cls->data_->registered = true;
    s.classes.emplace(cls->data_->name, cls);
    classRegistrations.fetch_add(1, std::memory_order_release);
}

uint64_t objc_classRegistrations() {
    return classRegistrations.load(std::memory_order_acquire);
}

Class objc_defineNativeClass(std::string_view name, Class superclass, ClassFactory factory) {
    if (objc_getClass(name)) {
        std::fprintf(stderr, "objc: class %.*s is defined twice\n", static_cast<int>(name.size()),
                     name.data());
        std::abort();
    }
    Class cls = makeClassPair(name, superclass, factory);
    objc_registerClassPair(cls);
    return cls;
}

Ref<objc_object> class_createInstance(Class cls) {
    if (!cls || cls->isMeta_ || !cls->factory_) {
        return nullptr;
    }
    objc_object* obj = cls->factory_();
    obj->isa_ = cls;
    return adoptRef(obj);
}

// --- Methods -----------------------------------------------------------------

bool class_addMethod(Class cls, SEL sel, IMP imp, const char* types) {
    if (!cls || !sel || !imp || !types) {
        return false;
    }
    std::lock_guard guard(state().methodLock);
    if (ownMethodLocked(cls, sel)) {
        return false;
    }
    addMethodLocked(cls, sel, imp, registerEncodingLocked(types));
    return true;
}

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
    if (current == imp) {
        return {ReplacementOutcome::AlreadyInstalled, current};
    }
    if (slot && *slot && slotRule == SlotRule::MustBeEmpty) {
        return {ReplacementOutcome::SlotInUse};
    }
    if (slot) {
        *slot = current;
    }
    if (own) {
        setImplementationLocked(own, imp);
        return {ReplacementOutcome::Replaced, current};
    }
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

bool class_respondsToSelector(Class cls, SEL sel) {
    if (!cls || !sel) {
        return false;
    }
    return objc::detail::cacheFind(cls, sel) || objc::detail::lookUpAndFill(cls, sel);
}

CacheTableObserver objc_setCacheTableObserver(CacheTableObserver observer) {
    std::lock_guard guard(state().methodLock);
    return std::exchange(state().cacheTableObserver, observer);
}

// --- Instance variables ------------------------------------------------------

bool class_addNativeIvar(Class cls, std::string_view name, std::string_view types,
                         IvarAddress address) {
    if (!cls || !address) {
        return false;
    }
    std::lock_guard guard(state().methodLock);
    if (class_getInstanceVariable(cls, name)) {
        return false;
    }
    auto& head = cls->data_->ivars;
    head.store(new objc_ivar{std::string(name), std::string(types), cls, address,
                             head.load(std::memory_order_relaxed)},
               std::memory_order_release);
    return true;
}

// Without a lock: a variable, once published, never changes or goes away.
Ivar class_getInstanceVariable(Class cls, std::string_view name) {
    for (Class c = cls; c; c = c->superclass_) {
        for (const objc_ivar* ivar = c->data_->ivars.load(std::memory_order_acquire); ivar;
             ivar = ivar->next) {
            if (ivar->name == name) {
                return ivar;
            }
        }
    }
    return nullptr;
}

const char* ivar_getName(Ivar ivar) {
    return ivar ? ivar->name.c_str() : nullptr;
}
const char* ivar_getTypeEncoding(Ivar ivar) {
    return ivar ? ivar->types.c_str() : nullptr;
}

void* object_getIvarAddress(id obj, Ivar ivar, std::string_view types) {
    if (!obj || !ivar || ivar->types != types || !object_isKindOfClass(obj, ivar->owner)) {
        return nullptr;
    }
    return ivar->address(obj);
}

id object_getIvar(id obj, Ivar ivar) {
    void* address = object_getIvarAddress(obj, ivar, "@");
    return address ? static_cast<RefBase*>(address)->object() : nullptr;
}

void object_setIvar(id obj, Ivar ivar, id value) {
    if (void* address = object_getIvarAddress(obj, ivar, "@")) {
        static_cast<RefBase*>(address)->assign(value);
    }
}

// --- Messaging ---------------------------------------------------------------

namespace objc::detail {

const objc_cache_entry* lookUpAndFill(Class cls, SEL sel) {
    std::lock_guard guard(state().methodLock);
    if (const objc_cache_entry* e = cacheFind(cls, sel)) {
        return e;
    }
    objc_method* m = findMethodLocked(cls, sel);
    if (!m) {
        return nullptr;
    }
    return cacheInsertLocked(cls, sel, m->imp.load(std::memory_order_acquire), m->signature);
}

IMP findImplementationSlow(id self, SEL sel, uint64_t expected, SignatureText text) {
    Class cls = self->isa_;
    const objc_cache_entry* e = cacheFind(cls, sel);
    if (!e) {
        e = lookUpAndFill(cls, sel);
    }
    if (!e) {
        raiseUnrecognized(self, sel);
    }
    if (e->signatureHash() != expected) {
        raiseSignatureMismatch(self, sel, expected, text());
    }
    return e->implementation();
}

void raiseUnrecognized(id self, SEL sel) {
    std::string reason = describeReceiver(self, sel) + ": unrecognized selector sent to " +
                         (self->isa_->isMeta_ ? "class " : "instance ") + pointerText(self);
    objc_raise(NSInvalidArgumentException, std::move(reason));
}

void raiseSignatureMismatch(id self, SEL sel, uint64_t /*expected*/,
                            const std::string& expectedTypes) {
    const objc_cache_entry* e = cacheFind(self->isa_, sel);
    std::string actual = e ? encodingText(e->signatureHash()) : std::string("?");
    objc_raise(NSInvalidArgumentException, describeReceiver(self, sel) +
                                               ": message sent with signature " + expectedTypes +
                                               " to a method whose signature is " + actual);
}

void raiseIvarMismatch(id obj, Ivar ivar, const std::string& types) {
    std::string reason = "instance variable ";
    reason += ivar ? ivar->name : std::string("(nil)");
    reason += " of ";
    reason += obj ? obj->isa_->name_ : "nil";
    reason += " accessed as " + types;
    if (ivar) {
        reason += " but it is " + ivar->types;
    }
    objc_raise(NSInvalidArgumentException, std::move(reason));
}

} // namespace objc::detail

IMP objc_superLookUp(Class cls, SEL sel, uint64_t signature, const std::string& types, id self) {
    Class super = cls ? cls->superclass_ : nullptr;
    const objc_cache_entry* e = super ? objc::detail::cacheFind(super, sel) : nullptr;
    if (!e && super) {
        e = objc::detail::lookUpAndFill(super, sel);
    }
    if (!e) {
        objc::detail::raiseUnrecognized(self, sel);
    }
    if (e->signatureHash() != signature) {
        objc::detail::raiseSignatureMismatch(self, sel, signature, types);
    }
    return e->implementation();
}

// --- Introspection -----------------------------------------------------------

bool object_isKindOfClass(id obj, Class cls) {
    if (!obj || !cls) {
        return false;
    }
    for (Class c = obj->isa_; c; c = c->superclass_) {
        if (c == cls) {
            return true;
        }
    }
    return false;
}

bool objc::detail::defaultIsKindOfClass(id self, SEL, Class cls) {
    return object_isKindOfClass(self, cls);
}

bool objc::detail::sendKindOf(id self, Class cls) {
    return sendTyped<bool, Class>(self, kindOfSelector(), cls);
}

bool object_isMemberOfClass(id obj, Class cls) {
    return obj && cls && obj->isa_ == cls;
}
