// Dispatch and the per-class caches: allocating, filling, growing, flushing
// and retiring cache tables, keeping cached entries true to the method
// tables, and the slow paths the inlined send of Runtime.h falls back on.
#include "NSException.h"
#include "RuntimeInternal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

using namespace objc::internal;

namespace {

using objc::detail::kCacheShiftMask;

objc_cache_entry* tableOf(uintptr_t word) {
    return const_cast<objc_cache_entry*>(objc::detail::cacheEntries(word));
}

uintptr_t shiftOf(uintptr_t word) {
    return objc::detail::cacheShift(word);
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
    if ((address & kCacheShiftMask) != 0 || log2Capacity < 1 || log2Capacity > 32) {
        std::fprintf(stderr, "objc: cache table does not fit in one word\n");
        std::abort();
    }
    return address | uintptr_t{64 - log2Capacity};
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
constinit objc_cache_entry* emptyTable = nullptr;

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

uintptr_t objc::internal::emptyCache() {
    static const uintptr_t empty = [] {
        uintptr_t word = allocateTable(1);
        emptyTable = tableOf(word);
        return word;
    }();
    return empty;
}

void objc::internal::updateCachesLocked(Class cls, SEL sel, bool changedHere) {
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

// --- Look-ups through the cache -----------------------------------------------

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
