// The high-quality scale (a Lanczos kernel of five lobes, widened when
// reducing) of a photo-sized buffer, against pixman's separable convolution
// on buffers of the same sizes and contents. pixman offers no five-lobe
// Lanczos: its peer is the nearest it has, LANCZOS3 (three lobes) as the
// sampling kernel when reducing (stretched by the ratio, as ours is) and as
// the reconstruction kernel when enlarging, with an impulse for the other,
// positions quantised to 4 bits, edge pixels repeated (PIXMAN_REPEAT_PAD).
// Three lobes make pixman's work the smaller one. Single thread, both.
#include "accelerate/vImage.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <pixman.h>
#include <random>
#include <vector>

namespace {

// A photo-like picture: smooth gradients with some noise, opaque, so that
// neither side meets a shortcut for uniform or transparent areas.
std::vector<uint8_t> picture(size_t side) {
    std::vector<uint8_t> bytes(side * side * 4);
    std::mt19937 rng(7);
    for (size_t y = 0; y < side; ++y) {
        for (size_t x = 0; x < side; ++x) {
            uint8_t* p = bytes.data() + (y * side + x) * 4;
            p[0] = 255;
            p[1] = uint8_t((x * 255 / side + rng() % 16) & 0xFF);
            p[2] = uint8_t((y * 255 / side + rng() % 16) & 0xFF);
            p[3] = uint8_t(((x + y) * 127 / side + rng() % 16) & 0xFF);
        }
    }
    return bytes;
}

void scaleOurs(benchmark::State& state, size_t from, size_t to) {
    std::vector<uint8_t> src = picture(from);
    std::vector<uint8_t> dst(to * to * 4);
    const vImage_Buffer s{src.data(), from, from, from * 4};
    const vImage_Buffer d{dst.data(), to, to, to * 4};
    for (auto _ : state) {
        if (vImageScale_ARGB8888(&s, &d, nullptr, kvImageHighQualityResampling) != kvImageNoError) {
            state.SkipWithError("vImageScale_ARGB8888 failed");
            return;
        }
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(to * to));
}

struct PixmanUnref {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanUnref>;

void scalePixman(benchmark::State& state, size_t from, size_t to) {
    std::vector<uint8_t> src = picture(from);
    std::vector<uint8_t> dst(to * to * 4);
    PixmanImage s(pixman_image_create_bits(PIXMAN_a8r8g8b8, int(from), int(from),
                                           reinterpret_cast<uint32_t*>(src.data()), int(from * 4)));
    PixmanImage d(pixman_image_create_bits(PIXMAN_a8r8g8b8, int(to), int(to),
                                           reinterpret_cast<uint32_t*>(dst.data()), int(to * 4)));
    const double ratio = double(from) / double(to);
    const pixman_fixed_t scale = pixman_double_to_fixed(ratio);
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, scale, scale);
    pixman_image_set_transform(s.get(), &transform);
    pixman_image_set_repeat(s.get(), PIXMAN_REPEAT_PAD);
    const bool reducing = ratio > 1;
    const pixman_kernel_t reconstruct = reducing ? PIXMAN_KERNEL_IMPULSE : PIXMAN_KERNEL_LANCZOS3;
    const pixman_kernel_t sample = reducing ? PIXMAN_KERNEL_LANCZOS3 : PIXMAN_KERNEL_IMPULSE;
    int count = 0;
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &count, scale, scale, reconstruct, reconstruct, sample, sample, 4, 4);
    pixman_image_set_filter(s.get(), PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
    free(params);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, s.get(), nullptr, d.get(), 0, 0, 0, 0, 0, 0,
                                 int(to), int(to));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(to * to));
}

void BM_ScaleHighQuality2048To1024(benchmark::State& state) {
    scaleOurs(state, 2048, 1024);
}
void BM_ScalePixman2048To1024(benchmark::State& state) {
    scalePixman(state, 2048, 1024);
}
void BM_ScaleHighQuality512To1536(benchmark::State& state) {
    scaleOurs(state, 512, 1536);
}
void BM_ScalePixman512To1536(benchmark::State& state) {
    scalePixman(state, 512, 1536);
}

} // namespace

BENCHMARK(BM_ScaleHighQuality2048To1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScalePixman2048To1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleHighQuality512To1536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScalePixman512To1536)->Unit(benchmark::kMillisecond);
