// NoDestructor<T>: a process-lifetime value that is built in place on first
// use and never destroyed.
//
//   std::mutex& logLock() {
//       static NoDestructor<std::mutex> lock;
//       return *lock;
//   }
//
// A function-local static of a type with a destructor is destroyed at exit,
// while other threads may still use it and other statics' destructors may
// still reach it. NoDestructor keeps T in aligned storage inside itself, so
// there is no allocation to leak-check, and has no destructor, so T outlives
// every user. Construction is thread-safe as any function-local static's is.
#pragma once

#include <new>
#include <type_traits>
#include <utility>

template <class T>
class NoDestructor {
public:
    template <class... Args>
    explicit NoDestructor(Args&&... args) {
        ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
    }

    NoDestructor(const NoDestructor&) = delete;
    NoDestructor& operator=(const NoDestructor&) = delete;

    T* get() noexcept { return std::launder(reinterpret_cast<T*>(storage_)); }
    const T* get() const noexcept { return std::launder(reinterpret_cast<const T*>(storage_)); }
    T& operator*() noexcept { return *get(); }
    const T& operator*() const noexcept { return *get(); }
    T* operator->() noexcept { return get(); }
    const T* operator->() const noexcept { return get(); }

private:
    alignas(T) unsigned char storage_[sizeof(T)];
};

static_assert(std::is_trivially_destructible_v<NoDestructor<std::pair<int, int>>>);
