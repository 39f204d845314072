// The colour constructor as the add-on replaces it, against the constructor
// as UIKit has it, for a colour that matches no remapped entry: it runs for
// every colour made anywhere in the app.
#include "AddOnRows.h"
#include "tweak/DarkMode.h"

#include <benchmark/benchmark.h>

namespace {

// Resolves the built-in palette and installs only the constructor's row;
// answers the constructor's method, whose implementation each benchmark sets.
Method constructor() {
    static const Method method = [] {
        bench::installRowsOf("UIColor");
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
