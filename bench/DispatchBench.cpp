// Message dispatch against the C++ baselines it must stay close to: a cached
// send, a send to a replaced method that calls its saved implementation, a
// virtual call and a direct call, all doing the same work.
#include "Baselines.h"
#include "objc/Class.h"
#include "objc/NSObject.h"
#include "substrate/Substrate.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace {

// Receiver shared by the send benchmarks. The runtime finds `value:` through the class that
// class_() builds, and the replaced and mixed variants subclass it, so each send ends in a
// function reading the same count_. With count_ at 4 and a step of 1, `value:` answers 5.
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
    // The static makes the class once per process; the benchmark library may call a benchmark
    // function several times while it settles the iteration count, and a class name can be
    // registered only once.
    static const Class cls =
        ClassBuilder<Meter>("BenchMeter", NSObject::class_()).method("value:", &meterValue).build();
    return cls;
}

// Filled by the hook in replacedMeterClass(); replacedValue calls through it unchecked, so no send
// may reach the replacement before that.
int (*savedValue)(Meter*, SEL, int) = nullptr;

int replacedValue(Meter* self, SEL cmd, int step) {
    return savedValue(self, cmd, step);
}

// The replacement is requested on a subclass rather than on Meter itself, whose `value:` the plain
// send benchmark times.
Class replacedMeterClass() {
    static const Class cls = [] {
        Class c = objc_allocateClassPair(Meter::class_(), "BenchReplacedMeter");
        objc_registerClassPair(c);
        if (!MSHookMessageTyped(c, sel_registerName("value:"), &replacedValue, &savedValue)) {
            std::abort(); // a benchmark of a replacement that is not there measures nothing
        }
        return c;
    }();
    return cls;
}

// A class with 100 methods "mixed0:" ... "mixed99:", all cached, of which
// a call site cycles through 16 spread over the range: some of them sit
// outside their home bucket, as in any class of this size.
constexpr int kMixedMethods = 100;

// Adding K gives each instantiation a different body and result: `mixed6:` with step 1 answers 4 +
// 1 + 6 = 11.
template <int K>
__attribute__((noinline)) int mixedValue(Meter* self, SEL, int step) {
    return self->count_ + step + K;
}

template <int... K>
void addMixedMethods(Class cls, std::integer_sequence<int, K...>) {
    (class_addMethod(cls, sel_registerName("mixed" + std::to_string(K) + ":"), &mixedValue<K>),
     ...);
}

// Keeps the receiver alive beside the selectors, since the timed loop uses only a raw pointer to
// it.
struct MixedMeter {
    Ref<NSObject> meter;
    std::array<SEL, bench::kMixedCount> sels{};
};

MixedMeter makeMixedMeter() {
    static const Class cls = [] {
        Class c = objc_allocateClassPair(Meter::class_(), "BenchMixedMeter");
        objc_registerClassPair(c);
        addMixedMethods(c, std::make_integer_sequence<int, kMixedMethods>{});
        return c;
    }();
    MixedMeter m{objc_new(cls)};
    // Sends every selector once before timing starts, so that the first lookups fall outside the
    // measured loop.
    for (int k = 0; k < kMixedMethods; ++k) {
        benchmark::DoNotOptimize(
            send<int>(m.meter, sel_registerName("mixed" + std::to_string(k) + ":"), 0));
    }
    // A stride of 6 picks `mixed0:`, `mixed6:` and so on up to `mixed90:`; the last index, 15 * 6,
    // must stay below kMixedMethods.
    for (int i = 0; i < bench::kMixedCount; ++i) {
        m.sels[i] = sel_registerName("mixed" + std::to_string(i * 6) + ":");
    }
    return m;
}

void BM_DispatchCachedSend(benchmark::State& state) {
    Ref<NSObject> meter = objc_new(Meter::class_());
    SEL sel = sel_registerName("value:");
    // A raw pointer keeps reference counting out of the loop; `meter` owns the object until the
    // function returns.
    objc_object* obj = meter.get();
    int step = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(send<int>(obj, sel, step));
    }
}
BENCHMARK(BM_DispatchCachedSend);

void BM_DispatchReplacedSend(benchmark::State& state) {
    // Building the class installs the hook here, ahead of the loop, so an iteration pays for one
    // send plus the indirect call through savedValue.
    Ref<NSObject> meter = objc_new(replacedMeterClass());
    SEL sel = sel_registerName("value:");
    objc_object* obj = meter.get();
    int step = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(send<int>(obj, sel, step));
    }
}
BENCHMARK(BM_DispatchReplacedSend);

void BM_DispatchCachedSendMixed(benchmark::State& state) {
    MixedMeter m = makeMixedMeter();
    objc_object* obj = m.meter.get();
    const SEL* sels = m.sels.data();
    benchmark::DoNotOptimize(sels);
    int step = 1;
    // Unsigned, so overflow is defined; 16 divides its range, and the cycle continues from 15 to 0
    // even across the wrap.
    unsigned i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(send<int>(obj, sels[i++ % bench::kMixedCount], step));
    }
}
BENCHMARK(BM_DispatchCachedSendMixed);

void BM_DispatchVirtualCallMixed(benchmark::State& state) {
    std::unique_ptr<bench::MixedCounter> counter(bench::makeMixedCounter());
    bench::MixedCounter* c = counter.get();
    // Hides where the pointer came from, so the compiler cannot assume the object's dynamic type
    // and must keep the virtual call.
    benchmark::DoNotOptimize(c);
    const bench::MixedMember* members = bench::kMixedMembers;
    benchmark::DoNotOptimize(members);
    int step = 1;
    unsigned i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize((c->*members[i++ % bench::kMixedCount])(step));
    }
}
BENCHMARK(BM_DispatchVirtualCallMixed);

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
