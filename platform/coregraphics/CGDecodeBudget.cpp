// The decoding budget's reservations (see CGDecodeBudget.h).
#include "CGDecodeBudget.h"

#include "objc/NoDestructor.h"

#include <utility>

namespace cg {

DecodeLease::DecodeLease(DecodeLease&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

DecodeLease& DecodeLease::operator=(DecodeLease&& other) noexcept {
    // Without this check, self-assignment would end the lease and lose its reservation.
    if (this != &other) {
        end();
        budget_ = std::exchange(other.budget_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

DecodeLease::~DecodeLease() {
    end();
}

void DecodeLease::end() noexcept {
    if (budget_) {
        budget_->giveBack(bytes_);
    }
    // Clearing the pointer makes a second call a no-op, so the bytes go back once.
    budget_ = nullptr;
    bytes_ = 0;
}

DecodeBudget& DecodeBudget::process() {
    static NoDestructor<DecodeBudget> budget(kMaxDecodedPixels, kMaxDecodedBytes);
    return *budget;
}

std::optional<DecodeLease> DecodeBudget::reserve(size_t bytes) {
    size_t live = live_.load(std::memory_order_relaxed);
    // A failed exchange reloads live, so the limit is tested again against the current count.
    do {
        // Subtracting avoids the overflow live + bytes could have; live never passes the maximum,
        // so the difference cannot wrap. With 100 of 128 MiB live, 30 MiB is refused and 28 fits.
        if (bytes > maxLiveBytes_ - live) {
            return std::nullopt;
        }
    } while (!live_.compare_exchange_weak(live, live + bytes, std::memory_order_relaxed));
    return DecodeLease(this, bytes);
}

} // namespace cg
