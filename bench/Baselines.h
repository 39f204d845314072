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

Counter* makeCounter();
int directValue(const Counter* counter, int step);

} // namespace bench
