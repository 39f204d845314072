// CopyOnWrite<T>: a value that the copies of a holder share until one of
// them changes it, internal to Foundation. Copying a holder costs one atomic
// increment, whatever T holds; edit() first gives the holder a T of its own
// when any other holder still shares the one it has.
//
//   CopyOnWrite<Contents> a(Contents{...});
//   CopyOnWrite<Contents> b = a;   // shares a's value
//   b.edit().runs = ...;           // b copies the value, then changes its own
//
// Holders that share a value may be copied, read and destroyed on any
// threads at once, as the platform's immutable objects may. edit() is for
// the thread that owns the holder, as any change of a mutable object is. An
// empty holder (default-made or moved from) reads as T{}.
#pragma once

#include "objc/NoDestructor.h"

#include <atomic>
#include <cstdint>
#include <utility>

namespace foundation::detail {

template <class T>
class CopyOnWrite {
public:
    CopyOnWrite() = default;
    explicit CopyOnWrite(T value) : block_(new Block{std::move(value)}) {}
    CopyOnWrite(const CopyOnWrite& other) noexcept : block_(other.block_) { retain(block_); }
    CopyOnWrite(CopyOnWrite&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    ~CopyOnWrite() { release(block_); }

    CopyOnWrite& operator=(CopyOnWrite other) noexcept {
        std::swap(block_, other.block_);
        return *this;
    }

    const T& get() const { return block_ ? block_->value : empty(); }
    const T* operator->() const { return &get(); }

    // The value, this holder's own: copied first when another holder shares
    // it. A reference stays valid until the holder is next copied into,
    // assigned or destroyed.
    T& edit() {
        if (!block_) {
            block_ = new Block{};
        } else if (block_->refs.load(std::memory_order_acquire) != 1) {
            // The acquire pairs with the release of the last other sharer,
            // so that its reads are done before this holder writes.
            Block* own = new Block{block_->value};
            release(std::exchange(block_, own));
        }
        return block_->value;
    }

    // Whether both holders read the very same value (not merely equal ones).
    bool sharesWith(const CopyOnWrite& other) const { return block_ == other.block_; }

private:
    struct Block {
        T value;
        std::atomic<uint32_t> refs{1};
    };

    static void retain(Block* block) noexcept {
        if (block) {
            block->refs.fetch_add(1, std::memory_order_relaxed);
        }
    }

    // The acquire half makes every sharer's reads of the value happen
    // before its destruction.
    static void release(Block* block) noexcept {
        if (block && block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete block;
        }
    }

    static const T& empty() {
        static const NoDestructor<T> value;
        return *value;
    }

    Block* block_ = nullptr;
};

} // namespace foundation::detail
