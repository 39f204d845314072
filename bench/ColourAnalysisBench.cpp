// The main colours of a 1000 × 1000 photo-like image at detail 2 against
// the counting at their heart done alone: one pass over the same
// 100 × 100 × 1323 triples into a flat, cleared array indexed by the
// triple. What the analysis adds on top (drawing the sample, sorting the
// distinct triples, merging them, building the result) is what the pair
// measures.
#include "coregraphics/CGContext.h"
#include "tweakutils/UIColor+Larkspan.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr size_t kPhotoSide = 1000;
constexpr size_t kSampleSide = 100;
constexpr int kSpread = 10;
constexpr uint32_t kChannelValues = 256 + kSpread;

// Smooth gradients in each channel with a deterministic noise of ±12
// levels on top (a linear congruential generator of fixed seed).
Ref<CGImage> photo() {
    std::vector<uint8_t> bytes(kPhotoSide * kPhotoSide * 4);
    uint32_t state = 12345;
    auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return int(state >> 24) % 25 - 12;
    };
    for (size_t y = 0; y < kPhotoSide; ++y) {
        for (size_t x = 0; x < kPhotoSide; ++x) {
            const double u = double(x) / kPhotoSide, v = double(y) / kPhotoSide;
            const double base[3] = {40 + 180 * u, 60 + 120 * std::sin(3.1 * v) * (1 - u),
                                    200 - 150 * u * v};
            uint8_t* px = &bytes[(y * kPhotoSide + x) * 4];
            for (int c = 0; c < 3; ++c) {
                px[c] = uint8_t(std::clamp(int(base[c]) + noise(), 0, 255));
            }
            px[3] = 255;
        }
    }
    Ref<CGContext> ctx = CGBitmapContextCreate(
        bytes.data(), kPhotoSide, kPhotoSide, 8, kPhotoSide * 4, CGColorSpaceCreateDeviceRGB(),
        kCGImageAlphaPremultipliedLast | kCGBitmapByteOrder32Big);
    return CGBitmapContextCreateImage(ctx);
}

void BM_MainColoursDetail2(benchmark::State& state) {
    Ref<UIImage> image = UIImage::imageWithCGImage(photo());
    size_t colours = 0;
    for (auto _ : state) {
        Ref<NSMutableDictionary> result = mainColoursInImage(image, 2);
        colours = result->count();
        benchmark::DoNotOptimize(colours);
    }
    state.counters["colours"] = double(colours);
}
BENCHMARK(BM_MainColoursDetail2)->Unit(benchmark::kMillisecond);

void BM_DenseTripleCount(benchmark::State& state) {
    // The same 100 × 100 sample the analysis draws, made once.
    std::vector<uint8_t> sample(kSampleSide * kSampleSide * 4);
    {
        Ref<CGContext> ctx =
            CGBitmapContextCreate(sample.data(), kSampleSide, kSampleSide, 8, kSampleSide * 4,
                                  CGColorSpaceCreateDeviceRGB(),
                                  kCGImageAlphaPremultipliedLast | kCGBitmapByteOrder32Big);
        CGContextDrawImage(ctx, CGRectMake(0, 0, kSampleSide, kSampleSide), photo());
    }
    constexpr size_t kCounters = size_t(kChannelValues) * kChannelValues * kChannelValues;
    uint64_t checksum = 0;
    for (auto _ : state) {
        auto* counts = static_cast<uint32_t*>(std::calloc(kCounters, sizeof(uint32_t)));
        for (size_t i = 0; i < kSampleSide * kSampleSide; ++i) {
            const uint8_t* px = &sample[i * 4];
            uint32_t lists[3][2 * kSpread + 1];
            for (int c = 0; c < 3; ++c) {
                for (int j = -kSpread; j <= kSpread; ++j) {
                    lists[c][j + kSpread] = uint32_t(std::max(0, px[c] + j));
                }
            }
            for (int ri = 0; ri < 3; ++ri) {
                for (int gi = 0; gi <= 2 * kSpread; ++gi) {
                    uint32_t* line =
                        counts + (lists[0][ri] * kChannelValues + lists[1][gi]) * kChannelValues;
                    for (int bi = 0; bi <= 2 * kSpread; ++bi) {
                        ++line[lists[2][bi]];
                    }
                }
            }
        }
        checksum += counts[(128 * kChannelValues + 128) * kChannelValues + 128];
        benchmark::DoNotOptimize(checksum);
        std::free(counts);
    }
}
BENCHMARK(BM_DenseTripleCount)->Unit(benchmark::kMillisecond);

} // namespace
