// vImageScale_ARGB8888: a horizontal pass from the source into a float
// intermediate (dest.width pixels wide), then a vertical pass from the
// intermediate into the destination. The intermediate is a ring holding
// the source rows one output row's taps span, each row resampled
// horizontally once, just before the first output row that reads it. Each pass
// reads, for every output pixel, a fixed number of taps whose clamped
// offsets and normalised weights are computed once per call.
//
// Compiled once per SIMD target Highway builds for, chosen at run time.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "accelerate/Scale.cpp"
#include "accelerate/ScaleKernel.h"

#include <cmath>
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace nyx_accelerate {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR
// Without vectors of four lanes: the same arithmetic, one channel at a time.
void horizontalRow(const uint8_t* src, const Taps& taps, const Runs&, float* out) {
    const size_t n = taps.count;
    for (size_t x = 0; x < taps.outputs; ++x) {
        for (size_t c = 0; c < 4; ++c) {
            float acc = 0;
            for (size_t t = 0; t < n; ++t) {
                acc += float(src[taps.offsets[x * n + t] + c]) * taps.weights[x * n + t];
            }
            out[x * 4 + c] = acc;
        }
    }
}

void verticalRow(const float* rows, size_t rowFloats, const int32_t* offset, const float* weight,
                 size_t n, uint8_t* out) {
    for (size_t i = 0; i < rowFloats; i += 4) {
        long v[4];
        for (size_t c = 0; c < 4; ++c) {
            float acc = 0;
            for (size_t t = 0; t < n; ++t) {
                acc += rows[size_t(offset[t]) * rowFloats + i + c] * weight[t];
            }
            const long r = std::lround(acc);
            v[c] = r < 0 ? 0 : (r > 255 ? 255 : r);
        }
        for (size_t c = 0; c < 4; ++c) {
            out[i + c] = uint8_t(v[c] < v[0] ? v[c] : v[0]);
        }
    }
}
#else

// One source row into one intermediate row. An output whose run lies
// inside the row reads kRunTaps / (lanes / 4) vectors of several adjacent
// pixels each, whose four-float blocks are summed at the end; the others
// read their taps one pixel, one vector of four floats, at a time.
void horizontalRow(const uint8_t* src, const Taps& taps, const Runs& runs, float* out) {
    const hn::FixedTag<float, 4> d4;
    const hn::Rebind<int32_t, decltype(d4)> di4;
    const hn::Rebind<uint8_t, decltype(d4)> d84;
    const hn::ScalableTag<float> df;
    const hn::RebindToSigned<decltype(df)> di;
    const hn::Rebind<uint8_t, decltype(df)> d8;
    const size_t lanes = hn::Lanes(df);
    const bool wide = lanes % 4 == 0 && (kRunTaps * 4) % lanes == 0;
    alignas(64) float block[kRunTaps * 4]; // one vector: wide means at most 16 lanes
    const size_t n = taps.count;
    for (size_t x = 0; x < taps.outputs; ++x) {
        const int32_t start = runs.starts[x];
        if (wide && start >= 0) {
            const uint8_t* p = src + start;
            const float* w = runs.weights + x * runs.count * 4;
            auto acc = hn::Zero(df);
            for (size_t i = 0; i < runs.count * 4; i += lanes) {
                const auto pixels = hn::ConvertTo(df, hn::PromoteTo(di, hn::LoadU(d8, p + i)));
                acc = hn::MulAdd(pixels, hn::LoadU(df, w + i), acc);
            }
            hn::Store(acc, df, block);
            auto sum = hn::Load(d4, block);
            for (size_t b = 4; b < lanes; b += 4) {
                sum = hn::Add(sum, hn::Load(d4, block + b));
            }
            hn::StoreU(sum, d4, out + x * 4);
            continue;
        }
        const int32_t* offset = taps.offsets + x * n;
        const float* weight = taps.weights + x * n;
        auto acc = hn::Zero(d4);
        for (size_t t = 0; t < n; ++t) {
            const auto pixel =
                hn::ConvertTo(d4, hn::PromoteTo(di4, hn::LoadU(d84, src + offset[t])));
            acc = hn::MulAdd(pixel, hn::Set(d4, weight[t]), acc);
        }
        hn::StoreU(acc, d4, out + x * 4);
    }
}

// Rounds, clamps to [0, 255] and each colour to its pixel's alpha (lane 0
// of each group of four), and narrows to bytes.
template <class D>
HWY_INLINE void storePixels(D df, hn::Vec<D> value, uint8_t* out) {
    const hn::RebindToSigned<D> di;
    const hn::Rebind<uint8_t, decltype(di)> d8;
    auto v = hn::Max(hn::Min(hn::NearestInt(value), hn::Set(di, 255)), hn::Zero(di));
    v = hn::Min(v, hn::Broadcast<0>(v));
    hn::StoreU(hn::DemoteTo(d8, v), d8, out);
    (void)df;
}

// One destination row from the intermediate rows the taps name.
void verticalRow(const float* rows, size_t rowFloats, const int32_t* offset, const float* weight,
                 size_t n, uint8_t* out) {
    const hn::ScalableTag<float> df;
    const size_t lanes = hn::Lanes(df);
    size_t i = 0;
    if (lanes % 4 == 0) {
        for (; i + lanes <= rowFloats; i += lanes) {
            auto acc = hn::Zero(df);
            for (size_t t = 0; t < n; ++t) {
                const float* row = rows + size_t(offset[t]) * rowFloats;
                acc = hn::MulAdd(hn::LoadU(df, row + i), hn::Set(df, weight[t]), acc);
            }
            storePixels(df, acc, out + i);
        }
    }
    const hn::FixedTag<float, 4> d4;
    for (; i < rowFloats; i += 4) {
        auto acc = hn::Zero(d4);
        for (size_t t = 0; t < n; ++t) {
            const float* row = rows + size_t(offset[t]) * rowFloats;
            acc = hn::MulAdd(hn::LoadU(d4, row + i), hn::Set(d4, weight[t]), acc);
        }
        storePixels(d4, acc, out + i);
    }
}

#endif

void scale(const ScalePlan& plan) {
    const size_t rowFloats = plan.horizontal.outputs * 4;
    const Taps& v = plan.vertical;
    const size_t n = v.count;
    size_t done = 0; // source rows resampled so far
    for (size_t y = 0; y < v.outputs; ++y) {
        const int32_t* offsets = v.offsets + y * n;
        // Taps are clamped row indices, increasing with t and with y.
        const size_t need = size_t(offsets[n - 1]) + 1;
        for (; done < need; ++done) {
            horizontalRow(plan.src + done * plan.srcRowBytes, plan.horizontal, plan.runs,
                          plan.intermediate + (done % plan.ringRows) * rowFloats);
        }
        for (size_t t = 0; t < n; ++t) {
            plan.slots[t] = int32_t(size_t(offsets[t]) % plan.ringRows);
        }
        verticalRow(plan.intermediate, rowFloats, plan.slots, v.weights + y * n, n,
                    plan.dest + y * plan.destRowBytes);
    }
}

} // namespace HWY_NAMESPACE
} // namespace nyx_accelerate
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace nyx_accelerate {
HWY_EXPORT(scale);

void runScale(const ScalePlan& plan) {
    HWY_DYNAMIC_DISPATCH(scale)(plan);
}
} // namespace nyx_accelerate
#endif
