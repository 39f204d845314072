// Messenger's FBRoundedRectImageSpec made as it makes its message
// bubbles (+alloc, then the nine-argument initialiser with an incoming
// bubble's colours: inside "#F0F0F0", outside clear), with the initialiser
// as the add-on replaces it against the initialiser as Messenger has it.
// The four radii, the stroke width and the 32-byte inset travel in their
// own types through the send and the replacement's slot, unboxed.
#include "AddOnRows.h"
#include "host/messenger/framework/RoundedRectClasses.h"
#include "tweak/RoundedRects.h"

#include <benchmark/benchmark.h>

namespace {

// Messenger's framework mapped and the row installed; answers the
// initialiser, whose implementation each benchmark sets.
Method initializer() {
    static const Method method = [] {
        bench::loadMessengerFramework();
        bench::installRowsOf("FBRoundedRectImageSpec");
        return class_getInstanceMethod(objc_getClass("FBRoundedRectImageSpec"),
                                       sel_registerName(messenger::kFBRoundedRectInitializer));
    }();
    return method;
}

void run(benchmark::State& state, IMP implementation) {
    method_setImplementation(initializer(), implementation);
    Class cls = objc_getClass("FBRoundedRectImageSpec");
    const SEL init = sel_registerName(messenger::kFBRoundedRectInitializer);
    Ref<UIColor> inner = UIColor::colorWithWhite(0xF0 / 255.0, 1);
    Ref<UIColor> outer = UIColor::clearColor();
    const UIEdgeInsets inset = UIEdgeInsetsMake(0, 0, 0, 0);
    for (auto _ : state) {
        Ref<NSObject> spec = send<Ref<NSObject>>(cls, NYX_SEL("alloc"));
        spec = send<Ref<NSObject>>(spec.get(), init, CGFloat(18), CGFloat(18), CGFloat(4),
                                   CGFloat(18), inner.get(), outer.get(),
                                   static_cast<UIColor*>(nullptr), CGFloat(0), inset);
        benchmark::DoNotOptimize(spec.get());
    }
}

void BM_RoundedRectSpecOriginal(benchmark::State& state) {
    initializer();
    run(state, reinterpret_cast<IMP>(nyxtone::roundedrects::initWithTopLeftRadius.original()));
}
BENCHMARK(BM_RoundedRectSpecOriginal);

void BM_RoundedRectSpecReplaced(benchmark::State& state) {
    initializer();
    run(state, reinterpret_cast<IMP>(nyxtone::roundedrects::initWithTopLeftRadius.function()));
}
BENCHMARK(BM_RoundedRectSpecReplaced);

} // namespace
