// Dispatch from many threads while another thread changes method tables:
// every send must reach a valid implementation of the right signature, and
// the run must be clean under ThreadSanitizer.
#include "../support/TestClasses.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace testing_classes;

namespace {

int legsA(Animal*, SEL) {
    return 1;
}
int legsB(Animal*, SEL) {
    return 2;
}

TEST(Concurrency, SendsWhileMethodsAreAddedAndReplaced) {
    constexpr int kSenders = 8;
    constexpr int kChanges = 400;
    Class base = objc_allocateClassPair(Animal::class_(), "TestRacing");
    objc_registerClassPair(base);
    class_addMethod(base, NYX_SEL("legs"), &legsA);
    std::vector<Class> subclasses;
    for (int i = 0; i < 4; ++i) {
        Class sub = objc_allocateClassPair(base, "TestRacing" + std::to_string(i));
        objc_registerClassPair(sub);
        subclasses.push_back(sub);
    }

    std::atomic<bool> done{false};
    std::atomic<long> badAnswers{0};
    std::atomic<long> sends{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < kSenders; ++t) {
        senders.emplace_back([&, t] {
            Ref<Animal> obj = objc_new<Animal>(subclasses[t % subclasses.size()]);
            while (!done.load(std::memory_order_relaxed)) {
                int legs = obj->legs();
                if (legs != 1 && legs != 2) {
                    ++badAnswers;
                }
                if (text(obj->speak()) != "...") {
                    ++badAnswers;
                }
                obj->respondsToSelector(NYX_SEL("legs"));
                ++sends;
            }
        });
    }

    Method legs = class_getOwnMethod(base, NYX_SEL("legs"));
    for (int i = 0; i < kChanges; ++i) {
        method_setImplementation(legs, reinterpret_cast<IMP>(i % 2 ? &legsA : &legsB));
        // New selectors grow the caches of the classes being read from.
        SEL fresh = sel_registerName("racing" + std::to_string(i));
        class_addMethod(base, fresh, &legsA);
    }
    while (sends.load() < 10000) {
        std::this_thread::yield();
    }
    done = true;
    for (auto& t : senders) {
        t.join();
    }
    EXPECT_EQ(badAnswers.load(), 0);
    // Every selector added during the run is answered afterwards.
    Ref<Animal> obj = objc_new<Animal>(subclasses[0]);
    EXPECT_EQ(send<int>(obj, sel_registerName("racing399")), 1);
}

// A call site's selector is interned by whichever thread gets there first;
// every thread answers the same selector.
TEST(Concurrency, ACallSitesSelectorIsTheSameOnEveryThread) {
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::vector<SEL> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < kThreads) {
                std::this_thread::yield();
            }
            seen[t] = NYX_SEL("internedByTheFirstThread");
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    for (SEL sel : seen) {
        EXPECT_EQ(sel, sel_registerName("internedByTheFirstThread"));
    }
}

// Kind-of tests on classes another thread is making, each a subclass of the
// one before: a class found by name answers from its display at once.
TEST(Concurrency, KindOfTestsOnClassesMadeMeanwhile) {
    constexpr int kDepth = 30;
    constexpr int kReaders = 4;
    auto name = [](int i) { return "TestRacingDepth" + std::to_string(i); };
    std::atomic<bool> done{false};
    std::atomic<long> badAnswers{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < kReaders; ++t) {
        readers.emplace_back([&] {
            while (!done.load()) {
                Class first = objc_getClass(name(0));
                for (int i = 0; first && i < kDepth; ++i) {
                    Class cls = objc_getClass(name(i));
                    if (!cls) {
                        break;
                    }
                    Ref<Animal> obj = objc_new<Animal>(cls);
                    if (!objc_opt_isKindOfClass(obj.get(), first) ||
                        !objc_opt_isKindOfClass(obj.get(), Animal::class_()) ||
                        objc_opt_isKindOfClass(obj.get(), Dog::class_())) {
                        ++badAnswers;
                    }
                }
            }
        });
    }
    Class superclass = Animal::class_();
    for (int i = 0; i < kDepth; ++i) {
        Class cls = objc_allocateClassPair(superclass, name(i));
        objc_registerClassPair(cls);
        superclass = cls;
        std::this_thread::yield();
    }
    done = true;
    for (auto& t : readers) {
        t.join();
    }
    EXPECT_EQ(badAnswers.load(), 0);
}

} // namespace
