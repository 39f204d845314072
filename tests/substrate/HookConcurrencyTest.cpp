// Method replacement racing with sends and with other replacements: no report
// under ThreadSanitizer, no replacement lost (each one is reachable by
// following slots from what the class runs), and every send answers a chain
// of implementations that was installed at some moment.
#include "../support/HookJournal.h"
#include "../support/TestClasses.h"
#include "substrate/Substrate.h"

#include <array>
#include <gtest/gtest.h>
#include <thread>
#include <utility>
#include <vector>

using namespace testing_classes;

namespace {

// Each implementation answers its own bit together with whatever its slot
// answers, so a send's answer spells the chain it ran through. Bit 0 is the
// original implementation.
using ChainFn = uint64_t (*)(objc_object*, SEL);
constexpr int kReplacements = 40;
std::array<ChainFn, kReplacements + 1> slots{};

uint64_t original(objc_object*, SEL) {
    return 1;
}

template <int K>
uint64_t replacement(objc_object* self, SEL cmd) {
    return (uint64_t{1} << K) | slots[K](self, cmd);
}

template <int... K>
std::array<ChainFn, kReplacements + 1> makeReplacements(std::integer_sequence<int, K...>) {
    return {&original, &replacement<K + 1>...};
}
const std::array<ChainFn, kReplacements + 1> kReplacementsById =
    makeReplacements(std::make_integer_sequence<int, kReplacements>{});

void hook(Class cls, SEL sel, int k) {
    MSHookMessageEx(cls, sel, reinterpret_cast<IMP>(kReplacementsById[k]),
                    reinterpret_cast<IMP*>(&slots[k]));
}

uint64_t bits(int first, int last) {
    uint64_t mask = 0;
    for (int k = first; k <= last; ++k) {
        mask |= uint64_t{1} << k;
    }
    return mask;
}

// Whether the bits of `answer` between `first` and `last` are those of the
// first few of that run of replacements, which one thread installs in order:
// a chain that was installed at some moment holds a prefix of each run.
bool holdsPrefix(uint64_t answer, int first, int last) {
    const uint64_t part = (answer & bits(first, last)) >> first;
    return (part & (part + 1)) == 0;
}

// Follows slots from what `cls` runs for `sel` down to the original and
// answers the replacements passed on the way; a chain that does not end
// within kReplacements steps (a slot that leads back) answers 0.
uint64_t reachable(Class cls, SEL sel) {
    auto imp = reinterpret_cast<ChainFn>(class_getMethodImplementation(cls, sel));
    uint64_t seen = 0;
    for (int steps = 0; steps <= kReplacements; ++steps) {
        if (imp == &original) {
            return seen | 1;
        }
        int k = 1;
        while (k <= kReplacements && kReplacementsById[k] != imp) {
            ++k;
        }
        if (k > kReplacements) {
            return 0;
        }
        seen |= uint64_t{1} << k;
        imp = slots[k];
    }
    return 0;
}

struct Pair {
    Class base, sub;
};

Pair makePair(const std::string& name) {
    Pair p;
    p.base = objc_allocateClassPair(NSObject::class_(), name);
    objc_registerClassPair(p.base);
    class_addMethod(p.base, NYX_SEL("chain"), &original);
    class_addMethod(p.base, NYX_SEL("other"), &original);
    p.sub = objc_allocateClassPair(p.base, name + "Sub");
    objc_registerClassPair(p.sub);
    return p;
}

// Two threads replacing the same inherited method at once: both must take
// effect, the later one's slot holding the earlier replacement.
TEST(HookConcurrency, TwoReplacementsOfOneInheritedMethodBothTakeEffect) {
    constexpr int kTrials = 200;
    int lost = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        Pair p = makePair("HookRace" + std::to_string(trial));
        slots.fill(nullptr);
        std::atomic<int> ready{0};
        auto racer = [&](int k) {
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
            hook(p.sub, NYX_SEL("chain"), k);
        };
        testsupport::HookJournalSince since;
        std::thread a(racer, 1);
        std::thread b(racer, 2);
        a.join();
        b.join();
        const std::vector<MSHookRecord> journal = since.records();
        ASSERT_EQ(journal.size(), 2u);
        EXPECT_EQ(journal[0].outcome, MSHookOutcome::OverrodeInherited) << "trial " << trial;
        EXPECT_EQ(journal[1].outcome, MSHookOutcome::Replaced) << "trial " << trial;
        const uint64_t answer = send<uint64_t>(objc_new(p.sub), NYX_SEL("chain"));
        lost += answer == bits(0, 2) ? 0 : 1;
        EXPECT_EQ(reachable(p.sub, NYX_SEL("chain")), answer) << "trial " << trial;
        EXPECT_EQ(send<uint64_t>(objc_new(p.base), NYX_SEL("chain")), 1u) << "trial " << trial;
    }
    EXPECT_EQ(lost, 0) << "of " << kTrials << " trials";
}

// Eight threads send while four replace: two the same inherited method of the
// subclass, one that method's own implementation on the superclass, one
// another method.
TEST(HookConcurrency, SendsWhileReplacingOwnAndInheritedMethods) {
    constexpr int kSenders = 8;
    Pair p = makePair("HookStorm");
    slots.fill(nullptr);
    const SEL chain = NYX_SEL("chain");
    const SEL other = NYX_SEL("other");
    std::atomic<uint64_t> started{1}; // replacements requested so far
    std::atomic<bool> done{false};
    std::atomic<long> sends{0};
    std::atomic<long> wrong{0};

    std::vector<std::thread> senders;
    for (int t = 0; t < kSenders; ++t) {
        senders.emplace_back([&, t] {
            Ref<NSObject> obj = objc_new(t % 2 ? p.sub : p.base);
            while (!done.load()) {
                const uint64_t chained = send<uint64_t>(obj, chain);
                const uint64_t others = send<uint64_t>(obj, other);
                const uint64_t requested = started.load();
                const bool right = (chained & 1) && (others & 1) &&
                                   ((chained | others) & ~requested) == 0 &&
                                   holdsPrefix(chained, 1, 10) && holdsPrefix(chained, 11, 20) &&
                                   holdsPrefix(chained, 21, 30) && holdsPrefix(others, 31, 40) &&
                                   (others & bits(1, 30)) == 0;
                wrong += right ? 0 : 1;
                ++sends;
            }
        });
    }

    auto replacer = [&](Class cls, SEL sel, int first, int last) {
        for (int k = first; k <= last; ++k) {
            const long at = sends.load();
            while (sends.load() < at + 50) {
                std::this_thread::yield();
            }
            started.fetch_or(uint64_t{1} << k);
            hook(cls, sel, k);
        }
    };
    std::vector<std::thread> replacers;
    replacers.emplace_back(replacer, p.base, chain, 1, 10);
    replacers.emplace_back(replacer, p.sub, chain, 11, 20);
    replacers.emplace_back(replacer, p.sub, chain, 21, 30);
    replacers.emplace_back(replacer, p.base, other, 31, 40);
    for (auto& t : replacers) {
        t.join();
    }
    done = true;
    for (auto& t : senders) {
        t.join();
    }

    EXPECT_EQ(wrong.load(), 0) << "of " << sends.load() << " rounds";
    EXPECT_EQ(reachable(p.base, chain), bits(0, 10));
    const uint64_t subChain = reachable(p.sub, chain);
    EXPECT_EQ(subChain & bits(11, 30), bits(11, 30)) << std::hex << subChain;
    EXPECT_EQ(reachable(p.base, other), bits(31, 40) | 1);
    EXPECT_EQ(reachable(p.sub, other), bits(31, 40) | 1);
    EXPECT_EQ(send<uint64_t>(objc_new(p.sub), chain), subChain);
}

} // namespace
