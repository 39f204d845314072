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

#define NYX_MIXED(n)                                                                               \
    __attribute__((noinline)) int MixedCounter::value##n(int step) const {                         \
        return count_ + step + n;                                                                  \
    }
NYX_MIXED(0)
NYX_MIXED(1)
NYX_MIXED(2)
NYX_MIXED(3)
NYX_MIXED(4)
NYX_MIXED(5)
NYX_MIXED(6)
NYX_MIXED(7)
NYX_MIXED(8)
NYX_MIXED(9)
NYX_MIXED(10)
NYX_MIXED(11)
NYX_MIXED(12)
NYX_MIXED(13)
NYX_MIXED(14)
NYX_MIXED(15)
#undef NYX_MIXED

const MixedMember kMixedMembers[kMixedCount] = {
    &MixedCounter::value0,  &MixedCounter::value1,  &MixedCounter::value2,  &MixedCounter::value3,
    &MixedCounter::value4,  &MixedCounter::value5,  &MixedCounter::value6,  &MixedCounter::value7,
    &MixedCounter::value8,  &MixedCounter::value9,  &MixedCounter::value10, &MixedCounter::value11,
    &MixedCounter::value12, &MixedCounter::value13, &MixedCounter::value14, &MixedCounter::value15};

__attribute__((noinline)) MixedCounter* makeMixedCounter() {
    return new MixedCounter();
}

__attribute__((noinline)) int directValue(const Counter* counter, int step) {
    return counter->count_ + step;
}

} // namespace bench
