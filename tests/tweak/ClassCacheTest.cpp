// The class cache on its own: a name looked up until the runtime has it,
// then kept; kind-of tests through it; and first calls racing on many
// threads while the class appears.
#include "tweak/ClassCache.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using nyxtone::CachedClass;

Class defineClass(const char* name, Class superclass = NSObject::class_()) {
    Class cls = objc_allocateClassPair(superclass, name);
    objc_registerClassPair(cls);
    return cls;
}

TEST(ClassCache, AMissingNameIsLookedUpAgainUntilFound) {
    CachedClass cache{"NyxCacheLater"};
    EXPECT_EQ(cache.get(), nullptr);
    Ref<NSObject> object = objc_new<NSObject>(NSObject::class_());
    EXPECT_FALSE(cache.isKindOf(object.get())) << "absent: false";
    Class later = defineClass("NyxCacheLater");
    EXPECT_EQ(cache.get(), later) << "found on the next call";
    Ref<NSObject> instance = objc_new<NSObject>(later);
    EXPECT_TRUE(cache.isKindOf(instance.get()));
}

TEST(ClassCache, KindOfCountsSubclassesAndNotSuperclasses) {
    Class base = defineClass("NyxCacheBase");
    Class sub = defineClass("NyxCacheSub", base);
    CachedClass cache{"NyxCacheBase"};
    Ref<NSObject> ofSub = objc_new<NSObject>(sub);
    Ref<NSObject> plain = objc_new<NSObject>(NSObject::class_());
    EXPECT_TRUE(cache.isKindOf(ofSub.get()));
    EXPECT_FALSE(cache.isKindOf(plain.get()));
    EXPECT_FALSE(cache.isKindOf(nullptr));
}

// Threads ask before and after the class is defined; each answer is nil or
// the class, never anything else, and once one thread has seen it every
// later call sees it. Run under ThreadSanitizer with the concurrency tests.
TEST(ClassCache, FirstCallsOnManyThreadsAgree) {
    CachedClass cache{"NyxCacheRaced"};
    std::atomic<Class> defined{nullptr};
    std::atomic<bool> wrong{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                Class before = defined.load(std::memory_order_acquire);
                Class seen = cache.get();
                if ((before && seen != before) ||
                    (seen && seen != objc_getClass("NyxCacheRaced"))) {
                    wrong = true;
                }
            }
        });
    }
    defined.store(defineClass("NyxCacheRaced"), std::memory_order_release);
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_FALSE(wrong);
    EXPECT_EQ(cache.get(), defined.load());
}

} // namespace
