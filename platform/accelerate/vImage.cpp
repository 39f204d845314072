// vImageScale_ARGB8888's checks, its kernel tables and its working memory;
// the passes themselves are in Scale.cpp.
#include "accelerate/vImage.h"

#include "accelerate/ScaleKernel.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace nyx_accelerate {
namespace {

constexpr size_t kAlign = 64;

double sinc(double x) {
    if (x == 0) {
        return 1;
    }
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double lanczos(double x, double lobes) {
    return std::fabs(x) < lobes ? sinc(x) * sinc(x / lobes) : 0;
}

// The taps of one axis resampled from `in` to `out` pixels. Output pixel i
// is centred at (i + 0.5) · in / out − 0.5 in source pixels; when reducing,
// the kernel is stretched by in / out.
struct Axis {
    size_t in = 0, out = 0;
    double lobes = 3;
    double ratio() const { return double(in) / double(out); }
    double stretch() const { return ratio() > 1 ? ratio() : 1; }
    double centre(size_t i) const { return (double(i) + 0.5) * ratio() - 0.5; }
    double radius() const { return lobes * stretch(); }
    // Taps strictly inside the kernel's support.
    long first(size_t i) const { return long(std::floor(centre(i) - radius())) + 1; }
    long last(size_t i) const { return long(std::ceil(centre(i) + radius())) - 1; }

    // An open interval of length 2r holds at most ceil(2r) integers; the
    // count is found without visiting the outputs, whatever their number.
    size_t count() const {
        const double n = std::ceil(2 * radius());
        return n < 1 ? 1 : size_t(n);
    }

    void fill(const Taps& taps, int32_t step) const {
        const size_t n = taps.count;
        for (size_t i = 0; i < out; ++i) {
            const double c = centre(i);
            const long lo = first(i), hi = last(i);
            double sum = 0;
            for (size_t t = 0; t < n; ++t) {
                const long j = lo + long(t);
                const double weight = j <= hi ? lanczos((double(j) - c) / stretch(), lobes) : 0;
                taps.weights[i * n + t] = float(weight);
                sum += weight;
                const long clamped = j < 0 ? 0 : (j >= long(in) ? long(in) - 1 : j);
                taps.offsets[i * n + t] = int32_t(clamped) * step;
            }
            for (size_t t = 0; t < n; ++t) {
                const long j = lo + long(t);
                const double weight = j <= hi ? lanczos((double(j) - c) / stretch(), lobes) : 0;
                taps.weights[i * n + t] = float(weight / sum);
            }
        }
    }
};

// The run of each horizontal output whose padded taps stay inside the row.
void fillRuns(const Axis& axis, const Taps& taps, const Runs& runs) {
    for (size_t i = 0; i < axis.out; ++i) {
        const long lo = axis.first(i);
        const bool inside = lo >= 0 && lo + long(runs.count) <= long(axis.in);
        runs.starts[i] = inside ? int32_t(lo) * 4 : -1;
        for (size_t t = 0; t < runs.count; ++t) {
            const float w = t < taps.count ? taps.weights[i * taps.count + t] : 0.0f;
            for (size_t c = 0; c < 4; ++c) {
                runs.weights[(i * runs.count + t) * 4 + c] = w;
            }
        }
    }
}

bool multiply(size_t a, size_t b, size_t* out) {
    return !__builtin_mul_overflow(a, b, out);
}
bool add(size_t a, size_t b, size_t* out) {
    return !__builtin_add_overflow(a, b, out);
}

// Appends `bytes` to a layout of `*total` bytes, aligned; false on overflow.
bool place(size_t bytes, size_t* total, size_t* at) {
    size_t start;
    if (!add(*total, kAlign - 1, &start)) {
        return false;
    }
    start &= ~(kAlign - 1);
    *at = start;
    return add(start, bytes, total);
}

vImage_Error check(const vImage_Buffer* buffer) {
    if (buffer == nullptr || buffer->data == nullptr) {
        return kvImageNullPointerArgument;
    }
    if (buffer->width == 0 || buffer->height == 0) {
        return kvImageInvalidParameter;
    }
    size_t row;
    if (!multiply(buffer->width, 4, &row)) {
        return kvImageInvalidParameter;
    }
    if (buffer->rowBytes < row) {
        return kvImageRoiLargerThanInputBuffer;
    }
    return kvImageNoError;
}

} // namespace
} // namespace nyx_accelerate

extern "C" vImage_Error vImageScale_ARGB8888(const vImage_Buffer* src, const vImage_Buffer* dest,
                                             void* tempBuffer, vImage_Flags flags) {
    using namespace nyx_accelerate;
    constexpr vImage_Flags kKnown =
        kvImageDoNotTile | kvImageHighQualityResampling | kvImageGetTempBufferSize;
    if ((flags & ~kKnown) != 0) {
        return kvImageUnknownFlagsBit;
    }
    if (vImage_Error e = check(src); e != kvImageNoError) {
        return e;
    }
    if (vImage_Error e = check(dest); e != kvImageNoError) {
        return e;
    }
    const double lobes = (flags & kvImageHighQualityResampling) != 0 ? 5 : 3;
    const bool identity = src->width == dest->width && src->height == dest->height;
    const Axis across{src->width, dest->width, lobes};
    const Axis down{src->height, dest->height, lobes};

    // The working memory: the tables and the intermediate, a ring of as many
    // rows (dest.width pixels of four floats) as an output's vertical taps
    // span, at most src.height. The extents are checked
    // before any count is taken, so that the tables' sizes cannot overflow.
    size_t total = 0, hOffsets = 0, hWeights = 0, vOffsets = 0, vWeights = 0, rows = 0;
    size_t runStarts = 0, runWeights = 0, runCount = 0;
    size_t hCount = 0, vCount = 0, ring = 0, slots = 0;
    if (!identity) {
        size_t rowFloats, intermediate, hTable, vTable, runTable, starts;
        if (!multiply(dest->width, 16, &rowFloats) ||
            across.radius() * 2 + 2 > double(SIZE_MAX / 64) ||
            down.radius() * 2 + 2 > double(SIZE_MAX / 64)) {
            return kvImageInvalidParameter;
        }
        hCount = across.count();
        vCount = down.count();
        runCount = (hCount + kRunTaps - 1) / kRunTaps * kRunTaps;
        ring = vCount < src->height ? vCount : src->height;
        if (!multiply(rowFloats, ring, &intermediate) || !place(vCount * 4, &total, &slots) ||
            !multiply(dest->width, hCount * 4, &hTable) ||
            !multiply(dest->height, vCount * 4, &vTable) || !place(hTable, &total, &hOffsets) ||
            !place(hTable, &total, &hWeights) || !place(vTable, &total, &vOffsets) ||
            !place(vTable, &total, &vWeights) || !multiply(dest->width, runCount * 16, &runTable) ||
            !multiply(dest->width, 4, &starts) || !place(starts, &total, &runStarts) ||
            !place(runTable, &total, &runWeights) || !place(intermediate, &total, &rows) ||
            src->width > size_t(INT32_MAX / 4) || src->height > size_t(INT32_MAX)) {
            return kvImageInvalidParameter;
        }
    }
    // A caller's buffer may start anywhere: room to align its start.
    const size_t asked = identity ? 0 : total + kAlign - 1;
    if (asked < total || asked > size_t(LONG_MAX)) {
        return kvImageInvalidParameter;
    }
    if ((flags & kvImageGetTempBufferSize) != 0) {
        return vImage_Error(asked);
    }
    if (identity) {
        for (size_t y = 0; y < src->height; ++y) {
            std::memmove(static_cast<uint8_t*>(dest->data) + y * dest->rowBytes,
                         static_cast<const uint8_t*>(src->data) + y * src->rowBytes,
                         src->width * 4);
        }
        return kvImageNoError;
    }
    void* owned = nullptr;
    uint8_t* base = static_cast<uint8_t*>(tempBuffer);
    if (base != nullptr) {
        base += (kAlign - reinterpret_cast<uintptr_t>(base) % kAlign) % kAlign;
    } else {
        owned = std::aligned_alloc(kAlign, (total + kAlign - 1) & ~(kAlign - 1));
        if (owned == nullptr) {
            return kvImageMemoryAllocationError;
        }
        base = static_cast<uint8_t*>(owned);
    }
    ScalePlan plan;
    plan.src = static_cast<const uint8_t*>(src->data);
    plan.srcHeight = src->height;
    plan.srcRowBytes = src->rowBytes;
    plan.dest = static_cast<uint8_t*>(dest->data);
    plan.destRowBytes = dest->rowBytes;
    plan.horizontal = {dest->width, hCount, reinterpret_cast<int32_t*>(base + hOffsets),
                       reinterpret_cast<float*>(base + hWeights)};
    plan.runs = {runCount, reinterpret_cast<int32_t*>(base + runStarts),
                 reinterpret_cast<float*>(base + runWeights)};
    plan.vertical = {dest->height, vCount, reinterpret_cast<int32_t*>(base + vOffsets),
                     reinterpret_cast<float*>(base + vWeights)};
    plan.intermediate = reinterpret_cast<float*>(base + rows);
    plan.ringRows = ring;
    plan.slots = reinterpret_cast<int32_t*>(base + slots);
    across.fill(plan.horizontal, 4);
    down.fill(plan.vertical, 1);
    fillRuns(across, plan.horizontal, plan.runs);
    runScale(plan);
    std::free(owned);
    return kvImageNoError;
}
