// Per-class caches: every selector of a crowded class is answered, whatever
// bucket it landed in; changing methods keeps the cache memory bounded; a
// class method asked of a metaclass is found there.
#include "../support/CacheStatistics.h"
#include "../support/TestClasses.h"
#include "objc/NSException.h"

#include <gtest/gtest.h>
#include <utility>

using namespace testing_classes;
using testsupport::cacheStatistics;
using testsupport::CacheStatistics;

namespace {

template <int K>
int answerIndex(Animal*, SEL) {
    return K;
}
template <int K>
int answerShifted(Animal*, SEL) {
    return K + 1000;
}

template <int... K>
std::vector<IMP> implementations(std::integer_sequence<int, K...>, bool shifted) {
    return {shifted ? reinterpret_cast<IMP>(&answerShifted<K>)
                    : reinterpret_cast<IMP>(&answerIndex<K>)...};
}

// A run-time class with `count` methods "index0" ... that answer their index.
struct Crowd {
    static constexpr int kCount = 100;
    Class cls;
    Class sub;
    std::vector<SEL> sels;
    std::vector<IMP> own = implementations(std::make_integer_sequence<int, kCount>{}, false);
    std::vector<IMP> shifted = implementations(std::make_integer_sequence<int, kCount>{}, true);

    explicit Crowd(const std::string& name) {
        cls = objc_allocateClassPair(Animal::class_(), name);
        objc_registerClassPair(cls);
        sub = objc_allocateClassPair(cls, name + "Sub");
        objc_registerClassPair(sub);
        for (int k = 0; k < kCount; ++k) {
            sels.push_back(sel_registerName(name + "index" + std::to_string(k)));
            class_addMethod(cls, sels[k], own[k], "i@:");
        }
    }

    // Sends every selector to an instance of `c` and answers how many gave
    // `expected(k)`.
    template <class F>
    int answered(Class c, F expected) const {
        Ref<Animal> obj = objc_new<Animal>(c);
        int right = 0;
        for (int k = 0; k < kCount; ++k) {
            right += send<int>(obj, sels[k]) == expected(k) ? 1 : 0;
        }
        return right;
    }
};

TEST(Caches, EverySelectorOfACrowdedClassIsAnswered) {
    Crowd crowd("CrowdAll");
    auto index = [](int k) { return k; };
    EXPECT_EQ(crowd.answered(crowd.cls, index), Crowd::kCount) << "filling";
    EXPECT_EQ(crowd.answered(crowd.cls, index), Crowd::kCount) << "cached";
    EXPECT_EQ(crowd.answered(crowd.sub, index), Crowd::kCount) << "inherited";
}

TEST(Caches, ReplacingCachedMethodsDoesNotGrowCacheMemory) {
    Crowd crowd("CrowdStress");
    auto index = [](int k) { return k; };
    auto shifted = [](int k) { return k + 1000; };
    ASSERT_EQ(crowd.answered(crowd.cls, index), Crowd::kCount);
    ASSERT_EQ(crowd.answered(crowd.sub, index), Crowd::kCount);
    const CacheStatistics before = cacheStatistics();
    ASSERT_GT(before.liveBytes, 0);

    for (int round = 0; round < 100; ++round) {
        const bool odd = round % 2 == 1;
        for (int k = 0; k < Crowd::kCount; ++k) {
            Method m = class_getOwnMethod(crowd.cls, crowd.sels[k]);
            method_setImplementation(m, odd ? crowd.own[k] : crowd.shifted[k]);
        }
        auto expected = odd ? +index : +shifted;
        ASSERT_EQ(crowd.answered(crowd.cls, expected), Crowd::kCount) << "round " << round;
        ASSERT_EQ(crowd.answered(crowd.sub, expected), Crowd::kCount) << "round " << round;
    }

    const CacheStatistics after = cacheStatistics();
    EXPECT_EQ(after.liveTables, before.liveTables);
    EXPECT_EQ(after.liveBytes, before.liveBytes);
    EXPECT_EQ(after.retiredTables, before.retiredTables)
        << "10000 replacements retired " << after.retiredBytes - before.retiredBytes << " bytes";
    EXPECT_EQ(after.retiredBytes, before.retiredBytes);
}

// Tables are retired only when a cache grows, so what is retired stays below
// what is live: each class's retired tables halve in size down the line.
TEST(Caches, RetiredMemoryStaysBelowLiveMemory) {
    const CacheStatistics before = cacheStatistics();
    Crowd crowd("CrowdBound");
    crowd.answered(crowd.cls, [](int k) { return k; });
    crowd.answered(crowd.sub, [](int k) { return k; });
    const CacheStatistics after = cacheStatistics();
    EXPECT_GT(after.retiredBytes, before.retiredBytes) << "the caches grew";
    EXPECT_LT(after.retiredBytes - before.retiredBytes, after.liveBytes - before.liveBytes);
}

TEST(Caches, OverridingAnInheritedCachedMethodReachesTheSubclass) {
    Crowd crowd("CrowdOverride");
    ASSERT_EQ(crowd.answered(crowd.sub, [](int k) { return k; }), Crowd::kCount);
    for (int k = 0; k < Crowd::kCount; ++k) {
        class_addMethod(crowd.sub, crowd.sels[k], crowd.shifted[k], "i@:");
    }
    EXPECT_EQ(crowd.answered(crowd.sub, [](int k) { return k + 1000; }), Crowd::kCount);
    EXPECT_EQ(crowd.answered(crowd.cls, [](int k) { return k; }), Crowd::kCount);
}

// An override of another signature must not leave the old signature next to
// the new implementation in a subclass's cache.
TEST(Caches, OverrideOfAnotherSignatureIsCheckedAgainstTheNewOne) {
    Crowd crowd("CrowdSignature");
    Ref<Animal> obj = objc_new<Animal>(crowd.sub);
    ASSERT_EQ(send<int>(obj, crowd.sels[0]), 0);
    class_addMethod(
        crowd.sub, crowd.sels[0], +[](Animal*, SEL) { return 2.5; });
    EXPECT_EQ(send<double>(obj, crowd.sels[0]), 2.5);
    EXPECT_THROW(send<int>(obj, crowd.sels[0]), NSExceptionThrown);
}

TEST(Classes, ClassMethodOfAMetaclassIsSearchedInThatMetaclass) {
    Class meta = object_getClass(Dog::class_());
    Method viaClass = class_getClassMethod(Dog::class_(), NYX_SEL("kingdom"));
    ASSERT_NE(viaClass, nullptr);
    EXPECT_EQ(class_getClassMethod(meta, NYX_SEL("kingdom")), viaClass);
    EXPECT_EQ(class_getClassMethod(meta, NYX_SEL("legs")), nullptr)
        << "an instance method of the class is not a class method";
}

} // namespace
