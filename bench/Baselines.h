// Baselines for the dispatch benchmarks, defined in another translation unit
// and never inlined, so that the compiler cannot see through them.
#pragma once

namespace bench {

class Counter {
public:
    virtual ~Counter() = default;
    virtual int value(int step) const;

    int count_ = 4;
};

// Sixteen virtual functions of one shape, for a call site that cycles
// through them as a send cycles through selectors.
class MixedCounter {
public:
    virtual ~MixedCounter() = default;
#define NYX_MIXED(n) virtual int value##n(int step) const;
    NYX_MIXED(0)
    NYX_MIXED(1)
    NYX_MIXED(2) NYX_MIXED(3) NYX_MIXED(4) NYX_MIXED(5) NYX_MIXED(6) NYX_MIXED(7) NYX_MIXED(8)
        NYX_MIXED(9) NYX_MIXED(10) NYX_MIXED(11) NYX_MIXED(12) NYX_MIXED(13) NYX_MIXED(14)
            NYX_MIXED(15)
#undef NYX_MIXED

                int count_ = 4;
};

inline constexpr int kMixedCount = 16;
using MixedMember = int (MixedCounter::*)(int) const;
extern const MixedMember kMixedMembers[kMixedCount];

Counter* makeCounter();
MixedCounter* makeMixedCounter();
int directValue(const Counter* counter, int step);

} // namespace bench
