// How much memory decoded images may take: a limit on the pixels of one
// image, checked from the file's header, and a budget of decoded bytes alive
// at once in the process. Internal to the platform libraries.
//
//   cg::DecodeBudget& budget = cg::DecodeBudget::process();
//   if (!budget.admits(width, height)) { /* refuse: too large */ }
//   std::optional<cg::DecodeLease> lease = budget.reserve(width * height * 4);
//   if (!lease) { /* refuse: the process holds too much already */ }
//   // allocate and decode; the image keeps the lease while its pixels live
//
// A decoder reserves an image's bytes before it allocates them and hands the
// lease to the image it makes; the image's data provider ends the lease when
// it is destroyed, so the bytes count exactly while the decoder's pixels are
// alive. Bytes a caller copies out of an image, or an NSData it keeps from
// CGDataProviderCopyData, are the caller's and not counted.
#pragma once

#include "objc/Export.h"

#include <atomic>
#include <cstddef>
#include <optional>

namespace cg {

// One image at most 4096 x 4096 pixels (64 MiB decoded); decoded images
// alive at once at most 128 MiB.
inline constexpr size_t kMaxDecodedPixels = size_t{1} << 24;
inline constexpr size_t kMaxDecodedBytes = size_t{128} << 20;

class DecodeBudget;

// Bytes taken from a budget and given back when the lease ends (destroyed or
// assigned over). Move-only; a moved-from lease holds nothing.
class NYX_EXPORT DecodeLease {
public:
    DecodeLease(DecodeLease&& other) noexcept;
    DecodeLease& operator=(DecodeLease&& other) noexcept;
    DecodeLease(const DecodeLease&) = delete;
    DecodeLease& operator=(const DecodeLease&) = delete;
    ~DecodeLease();

    size_t bytes() const { return bytes_; }

private:
    friend class DecodeBudget;
    DecodeLease(DecodeBudget* budget, size_t bytes) : budget_(budget), bytes_(bytes) {}
    void end() noexcept;

    DecodeBudget* budget_ = nullptr;
    size_t bytes_ = 0;
};

// Safe on any thread. A budget must outlive every lease taken from it; the
// process's lives as long as the process.
class NYX_EXPORT DecodeBudget {
public:
    DecodeBudget(size_t maxImagePixels, size_t maxLiveBytes)
        : maxImagePixels_(maxImagePixels), maxLiveBytes_(maxLiveBytes) {}
    DecodeBudget(const DecodeBudget&) = delete;
    DecodeBudget& operator=(const DecodeBudget&) = delete;

    // The budget every decoder of the process draws on: kMaxDecodedPixels
    // an image, kMaxDecodedBytes alive.
    static DecodeBudget& process();

    size_t maxImagePixels() const { return maxImagePixels_; }
    size_t maxLiveBytes() const { return maxLiveBytes_; }
    // Bytes leased now.
    size_t liveBytes() const { return live_.load(std::memory_order_relaxed); }

    // Whether an image of that size may be decoded at all. Sides up to 2^32
    // do not overflow the product.
    bool admits(size_t width, size_t height) const { return width * height <= maxImagePixels_; }
    // A lease of `bytes`, or nothing when that many more would pass the
    // bytes alive allowed. Two threads racing for the last bytes cannot both
    // get them.
    std::optional<DecodeLease> reserve(size_t bytes);

private:
    friend class DecodeLease;
    void giveBack(size_t bytes) noexcept { live_.fetch_sub(bytes, std::memory_order_relaxed); }

    const size_t maxImagePixels_;
    const size_t maxLiveBytes_;
    std::atomic<size_t> live_{0};
};

} // namespace cg
