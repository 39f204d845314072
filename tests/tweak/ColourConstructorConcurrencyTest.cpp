// The replaced colour constructor runs on whatever thread makes a colour:
// many threads at once must each get their own answer (a palette colour for
// Messenger's accents, their own colour otherwise), and the run must be
// clean under ThreadSanitizer.
#include "AddOnStarted.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new AddOnStarted);

struct Made {
    int r, g, b;
    const char* palette; // the colour answered instead, or nullptr for the made one
};

// Accents and near misses interleaved, so that a thread's identity text is
// wrong as soon as another thread's leaks into it.
const Made kColours[] = {
    {0x00, 0x84, 0xFF, "tintColor"},     {0x00, 0x84, 0xFE, nullptr},
    {0x19, 0xA3, 0xFF, "tintColor"},     {0x12, 0x34, 0x56, nullptr},
    {0x33, 0x33, 0x33, "darkerBgColor"}, {0x33, 0x33, 0x34, nullptr},
    {0xFF, 0xFF, 0xFF, nullptr},
};

// The first wrong answer a thread saw, or empty.
std::string makeAll(int thread, int rounds) {
    UIColor* const tint = palette("tintColor");
    UIColor* const darker = palette("darkerBgColor");
    constexpr int kCount = sizeof kColours / sizeof kColours[0];
    for (int i = 0; i < rounds; ++i) {
        const Made& m = kColours[(i + thread) % kCount];
        Ref<UIColor> c = UIColor::colorWithRed(m.r / 255.0, m.g / 255.0, m.b / 255.0, 1.0);
        if (m.palette) {
            UIColor* expected = std::string(m.palette) == "tintColor" ? tint : darker;
            if (c.get() != expected) {
                // Appended, not "#" + ...: GCC 12 at -O3 reports a -Wrestrict
                // overlap inside std::string::insert for a prepended literal.
                std::string failure = "#";
                failure += std::to_string(m.r) + "," + std::to_string(m.g) + "," +
                           std::to_string(m.b) + " was not " + m.palette;
                return failure;
            }
            continue;
        }
        CGFloat r = -1, g = -1, b = -1;
        if (c.get() == tint || c.get() == darker || !c->getRed(&r, &g, &b, nullptr) ||
            r != m.r / 255.0 || g != m.g / 255.0 || b != m.b / 255.0) {
            return hex(c) + " came back for its own colour";
        }
    }
    return "";
}

TEST(ColourConstructorConcurrency, EveryThreadGetsItsOwnAnswer) {
    ASSERT_TRUE(palette("tintColor") && palette("darkerBgColor"));
    constexpr int kThreads = 8;
    constexpr int kRounds = 4000;
    std::vector<std::string> wrong(kThreads);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load(std::memory_order_acquire)) {
            }
            wrong[t] = makeAll(t, kRounds);
        });
    }
    go.store(true, std::memory_order_release);
    for (std::thread& t : threads) {
        t.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(wrong[t], "") << "thread " << t;
    }
}

} // namespace
