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
    virtual int value0(int step) const;
    virtual int value1(int step) const;
    virtual int value2(int step) const;
    virtual int value3(int step) const;
    virtual int value4(int step) const;
    virtual int value5(int step) const;
    virtual int value6(int step) const;
    virtual int value7(int step) const;
    virtual int value8(int step) const;
    virtual int value9(int step) const;
    virtual int value10(int step) const;
    virtual int value11(int step) const;
    virtual int value12(int step) const;
    virtual int value13(int step) const;
    virtual int value14(int step) const;
    virtual int value15(int step) const;

    int count_ = 4;
};

inline constexpr int kMixedCount = 16;
using MixedMember = int (MixedCounter::*)(int) const;
extern const MixedMember kMixedMembers[kMixedCount];

Counter* makeCounter();
MixedCounter* makeMixedCounter();
int directValue(const Counter* counter, int step);

} // namespace bench
