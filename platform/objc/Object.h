// The root of every runtime object, and the owning pointer Ref<T>.
//
// Objects are reference counted intrusively and atomically. A Ref<T> owns one
// reference; a plain T* borrows one (parameters, back-pointers). Every object
// is made through its class (see Runtime.h), which sets isa_.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

struct objc_class;
using Class = objc_class*;

class objc_object {
public:
    objc_object() = default;
    objc_object(const objc_object&) = delete;
    objc_object& operator=(const objc_object&) = delete;
    virtual ~objc_object() = default;

    void retain() const noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }

    // Drops one reference and destroys the object with the last one. The
    // acquire half makes every write of other owners visible to the destructor.
    void release() const noexcept {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
        }
    }

    uint32_t retainCount() const noexcept { return refs_.load(std::memory_order_relaxed); }

    // The object's class; set once by the allocating class, never changed.
    Class isa_ = nullptr;

private:
    mutable std::atomic<uint32_t> refs_{1};
};

using id = objc_object*;

template <class T>
concept RuntimeObject = std::is_base_of_v<objc_object, T>;

// Untyped part of Ref<T>, so that the runtime can store into an object-valued
// instance variable of any Ref<T> type.
class RefBase {
public:
    objc_object* object() const noexcept { return ptr_; }

    // Retains the new value before releasing the old one, so that assigning
    // an object to the variable that already holds it is safe.
    void assign(objc_object* p) noexcept {
        if (p) {
            p->retain();
        }
        objc_object* old = std::exchange(ptr_, p);
        if (old) {
            old->release();
        }
    }

protected:
    RefBase() = default;
    explicit RefBase(objc_object* p) noexcept : ptr_(p) {}
    objc_object* ptr_ = nullptr;
};

struct AdoptTag {};
inline constexpr AdoptTag kAdopt{};

// Owning pointer; may be null. Ref(p) retains p; Ref(kAdopt, p) takes over a
// reference that the caller already holds (a fresh allocation).
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* p) noexcept : RefBase(p) {
        if (p) {
            p->retain();
        }
    }
    Ref(AdoptTag, T* p) noexcept : RefBase(p) {}
    Ref(const Ref& other) noexcept : Ref(other.get()) {}
    Ref(Ref&& other) noexcept : RefBase(std::exchange(other.ptr_, nullptr)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
    noexcept : Ref(static_cast<T*>(other.get())) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(Ref<U>&& other)
    noexcept : RefBase(other.leakRef()) {}
    ~Ref() {
        if (ptr_) {
            ptr_->release();
        }
    }

    Ref& operator=(Ref other) noexcept {
        std::swap(ptr_, other.ptr_);
        return *this;
    }

    T* get() const noexcept { return static_cast<T*>(ptr_); }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }
    explicit operator bool() const noexcept { return ptr_ != nullptr; }
    operator T*() const noexcept { return get(); }

    // Gives up ownership without releasing; the caller takes the reference.
    T* leakRef() noexcept { return static_cast<T*>(std::exchange(ptr_, nullptr)); }
};

template <class T>
Ref<T> adoptRef(T* p) noexcept {
    return Ref<T>(kAdopt, p);
}

// A checked downcast in the spirit of -isKindOfClass:; defined in Runtime.h.
template <class T, class U>
[[nodiscard]] T* objc_cast(U* p);
