// The Darwin centre within one process, on a device whose processes are not
// running: a post still reaches the process's own observers, each once.
#include "../support/TempDevice.h"
#include "corefoundation/CFNotificationCenter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What one observer has seen. Its address is the observer pointer handed to the centre, so it must
// stay in place while registered.
struct Received {
    std::vector<std::string> names;
    CFNotificationCenterRef removeFrom = nullptr; // a callback that removes `other`
    void* other = nullptr;
};

// Notes the name before any removal, so the list holds one entry per delivery. Both object and
// userInfo are expected null, as post() passes them.
void record(CFNotificationCenterRef, void* observer, CFStringRef name, const void* object,
            CFDictionaryRef userInfo) {
    auto* r = static_cast<Received*>(observer);
    r->names.push_back(NSStringFromCFString(name)->text());
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(userInfo, nullptr);
    if (r->removeFrom) {
        CFNotificationCenterRemoveEveryObserver(r->removeFrom, r->other);
    }
}

// Behaves as record does but is a different function, so the centre sees a second callback for the
// same observer.
void recordAgain(CFNotificationCenterRef c, void* o, CFStringRef n, const void* ob,
                 CFDictionaryRef u) {
    record(c, o, n, ob, u);
}

class DarwinCenter : public testing::Test {
protected:
    void post(const char* name) {
        // The temporary NSString lives to the end of this full expression, so the name stays valid
        // throughout the call.
        CFNotificationCenterPostNotification(
            center_, CFStringFromNSString(NSString::make(name).get()), nullptr, nullptr, true);
    }
    void observe(Received& r, CFNotificationCallback callBack, const char* name) {
        CFNotificationCenterAddObserver(center_, &r, callBack,
                                        CFStringFromNSString(NSString::make(name).get()), nullptr,
                                        CFNotificationSuspensionBehaviorDeliverImmediately);
    }
    // The centre outlives the fixture, while a_ and b_ end with it. A registration left behind
    // would hand a dangling pointer to the next post of that name.
    void TearDown() override {
        for (Received* r : {&a_, &b_}) {
            CFNotificationCenterRemoveEveryObserver(center_, r);
        }
    }

    // Declared before center_, so the temporary root is set before the centre is fetched.
    TempDevice dev_; // no device processes: the process alone
    CFNotificationCenterRef center_ = CFNotificationCenterGetDarwinNotifyCenter();
    Received a_, b_;
};

TEST_F(DarwinCenter, ReachesTheObserversOfTheNameOnly) {
    observe(a_, record, "com.larkspan.one");
    observe(b_, record, "com.larkspan.two");
    post("com.larkspan.one");
    EXPECT_EQ(a_.names, std::vector<std::string>{"com.larkspan.one"});
    EXPECT_TRUE(b_.names.empty());
}

TEST_F(DarwinCenter, KeepsAnObserverAddedTwiceOnce) {
    observe(a_, record, "com.larkspan.one");
    observe(a_, record, "com.larkspan.one");
    observe(a_, recordAgain, "com.larkspan.one");
    post("com.larkspan.one");
    // Three registrations, two deliveries: the repeated record counts once, and recordAgain adds
    // the other.
    EXPECT_EQ(a_.names.size(), 2u);
}

TEST_F(DarwinCenter, RemovesOneNameOrEvery) {
    observe(a_, record, "com.larkspan.one");
    observe(a_, record, "com.larkspan.two");
    // Takes away one name and leaves the other, so of the two posts that follow just the second is
    // recorded.
    CFNotificationCenterRemoveObserver(center_, &a_, CFSTR("com.larkspan.one"), nullptr);
    post("com.larkspan.one");
    post("com.larkspan.two");
    EXPECT_EQ(a_.names, std::vector<std::string>{"com.larkspan.two"});
    // A null name drops the observer from every name; the count stays at 1 from the earlier post.
    CFNotificationCenterRemoveObserver(center_, &a_, nullptr, nullptr);
    post("com.larkspan.two");
    EXPECT_EQ(a_.names.size(), 1u);
}

// A callback that removes a later observer of the same post: that one is not called.
TEST_F(DarwinCenter, CallsNoObserverRemovedDuringThePost) {
    // Set up so that a_'s delivery removes b_ while the post is still under way. a_ has to be
    // registered first: were b_ called before it, b_ would already have recorded the name.
    a_.removeFrom = center_;
    a_.other = &b_;
    observe(a_, record, "com.larkspan.one");
    observe(b_, record, "com.larkspan.one");
    post("com.larkspan.one");
    EXPECT_EQ(a_.names.size(), 1u);
    EXPECT_TRUE(b_.names.empty());
}

// Other centres take a null name as a wish for every name; here neither adding nor posting with
// one leads to a delivery.
TEST_F(DarwinCenter, IgnoresANullName) {
    CFNotificationCenterAddObserver(center_, &a_, record, nullptr, nullptr,
                                    CFNotificationSuspensionBehaviorDeliverImmediately);
    CFNotificationCenterPostNotification(center_, nullptr, nullptr, nullptr, true);
    EXPECT_TRUE(a_.names.empty());
}

TEST(ConstantStrings, AreOneStringPerText) {
    // The first two checks compare pointers, not characters: equal text must give the same object,
    // different text another.
    EXPECT_EQ(CFSTR("com.larkspan.one"), CFSTR("com.larkspan.one"));
    EXPECT_NE(CFSTR("com.larkspan.one"), CFSTR("com.larkspan.two"));
    EXPECT_EQ(NSStringFromCFString(CFSTR("com.larkspan.one"))->text(), "com.larkspan.one");
}

} // namespace
