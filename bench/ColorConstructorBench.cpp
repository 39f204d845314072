// The colour constructor as the add-on replaces it, against the constructor
// as UIKit has it, for a colour that matches no remapped entry: it runs for
// every colour made anywhere in the app.
#include "foundation/Device.h"
#include "tweak/DarkMode.h"
#include "tweak/Palette.h"
#include "tweak/ReplacementTable.h"

#include <benchmark/benchmark.h>
#include <cstring>

namespace {

// Resolves the built-in palette and installs only the constructor's row;
// answers the constructor's method, whose implementation each benchmark sets.
Method constructor() {
    static const Method method = [] {
        device::setRoot("/nonexistent-nyxtone-bench-device");
        nyxtone::resetPaletteForTesting();
        nyxtone::loadPreferences();
        nyxtone::resolvePalette();
        for (const nyxtone::ReplacementRow& row : nyxtone::replacementTable()) {
            if (std::strcmp(row.className, "UIColor") == 0) {
                nyxtone::installReplacementTable({&row, 1});
            }
        }
        return class_getClassMethod(UIColor::class_(),
                                    sel_registerName("colorWithRed:green:blue:alpha:"));
    }();
    return method;
}

void run(benchmark::State& state, IMP implementation) {
    method_setImplementation(constructor(), implementation);
    for (auto _ : state) {
        Ref<UIColor> c = UIColor::colorWithRed(0.2, 0.4, 0.6, 1.0);
        benchmark::DoNotOptimize(c.get());
    }
}

void BM_ColorConstructorOriginal(benchmark::State& state) {
    constructor();
    run(state, reinterpret_cast<IMP>(nyxtone::darkmode::colorWithRed.original()));
}
BENCHMARK(BM_ColorConstructorOriginal);

void BM_ColorConstructorReplaced(benchmark::State& state) {
    constructor();
    run(state, reinterpret_cast<IMP>(nyxtone::darkmode::colorWithRed.function()));
}
BENCHMARK(BM_ColorConstructorReplaced);

} // namespace
