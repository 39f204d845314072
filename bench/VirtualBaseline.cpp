// Out-of-line baselines; see Baselines.h.
#include "Baselines.h"

namespace bench {

__attribute__((noinline)) int Counter::value(int step) const {
    return count_ + step;
}

// The object is made here, behind a call the optimiser cannot follow, so the
// virtual call in the benchmark stays a real indirect call.
__attribute__((noinline)) Counter* makeCounter() {
    return new Counter();
}

__attribute__((noinline)) int directValue(const Counter* counter, int step) {
    return counter->count_ + step;
}

} // namespace bench
