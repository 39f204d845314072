// The colour identity string against a plain snprintf of the same three
// components: lk_hexStringFromColor runs on every background colour the host
// sets, and should cost no more than formatting alone although it also reads
// the colour and returns a new string object.
#include "tweakutils/UIColor+Larkspan.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

Ref<UIColor> benchColor() {
    return UIColor::colorWithRed(0x12 / 255.0, 0x1D / 255.0, 0x27 / 255.0, 1.0);
}

void BM_HexStringFromColor(benchmark::State& state) {
    Ref<UIColor> color = benchColor();
    UIColor* c = color.get();
    benchmark::DoNotOptimize(c);
    for (auto _ : state) {
        Ref<NSString> text = lk_hexStringFromColor(c);
        benchmark::DoNotOptimize(text.get());
    }
}
BENCHMARK(BM_HexStringFromColor);

void BM_HexStringSnprintf(benchmark::State& state) {
    CGFloat r = 0, g = 0, b = 0;
    benchColor()->getRed(&r, &g, &b, nullptr);
    int red = static_cast<int>(r * 255.0);
    int green = static_cast<int>(g * 255.0);
    int blue = static_cast<int>(b * 255.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(red);
        benchmark::DoNotOptimize(green);
        benchmark::DoNotOptimize(blue);
        char text[8];
        std::snprintf(text, sizeof text, "#%02X%02X%02X", red, green, blue);
        benchmark::DoNotOptimize(text);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HexStringSnprintf);

} // namespace
