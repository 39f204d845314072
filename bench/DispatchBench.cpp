// Message dispatch against the C++ baselines it must stay close to: a cached
// send, a send to a replaced method that calls its saved implementation, a
// virtual call and a direct call, all doing the same work.
#include "Baselines.h"
#include "objc/Class.h"
#include "objc/NSObject.h"
#include "substrate/Substrate.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

class Meter : public NSObject {
public:
    static Class class_();
    int count_ = 4;

protected:
    Meter() = default;
    friend class ClassBuilder<Meter>;
};

__attribute__((noinline)) int meterValue(Meter* self, SEL, int step) {
    return self->count_ + step;
}

Class Meter::class_() {
    static const Class cls =
        ClassBuilder<Meter>("BenchMeter", NSObject::class_()).method("value:", &meterValue).build();
    return cls;
}

int (*savedValue)(Meter*, SEL, int) = nullptr;

int replacedValue(Meter* self, SEL cmd, int step) {
    return savedValue(self, cmd, step);
}

Class replacedMeterClass() {
    static const Class cls = [] {
        Class c = objc_allocateClassPair(Meter::class_(), "BenchReplacedMeter");
        objc_registerClassPair(c);
        MSHookMessageTyped(c, sel_registerName("value:"), &replacedValue, &savedValue);
        return c;
    }();
    return cls;
}

void BM_DispatchCachedSend(benchmark::State& state) {
    Ref<NSObject> meter = objc_new(Meter::class_());
    SEL sel = sel_registerName("value:");
    objc_object* obj = meter.get();
    int step = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(send<int>(obj, sel, step));
    }
}
BENCHMARK(BM_DispatchCachedSend);

void BM_DispatchReplacedSend(benchmark::State& state) {
    Ref<NSObject> meter = objc_new(replacedMeterClass());
    SEL sel = sel_registerName("value:");
    objc_object* obj = meter.get();
    int step = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(send<int>(obj, sel, step));
    }
}
BENCHMARK(BM_DispatchReplacedSend);

void BM_DispatchVirtualCall(benchmark::State& state) {
    std::unique_ptr<bench::Counter> counter(bench::makeCounter());
    bench::Counter* c = counter.get();
    benchmark::DoNotOptimize(c);
    int step = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c->value(step));
    }
}
BENCHMARK(BM_DispatchVirtualCall);

void BM_DispatchDirectCall(benchmark::State& state) {
    std::unique_ptr<bench::Counter> counter(bench::makeCounter());
    const bench::Counter* c = counter.get();
    benchmark::DoNotOptimize(c);
    int step = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench::directValue(c, step));
    }
}
BENCHMARK(BM_DispatchDirectCall);

} // namespace
