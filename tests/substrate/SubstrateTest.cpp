// MSHookMessageEx: what a replacement sees, where the saved implementation
// leads, and which classes a replacement reaches.
#include "substrate/Substrate.h"

#include "../support/CaseNames.h"
#include "../support/HookJournal.h"
#include "../support/TestClasses.h"

#include <gtest/gtest.h>
#include <memory>

using namespace testing_classes;

namespace {

using SpeakFn = Ref<NSString> (*)(Animal*, SEL);
using LegsFn = int (*)(Animal*, SEL);

// A fresh family per test, so that replacements do not leak between tests:
// Base (own "speak" and "legs"), Middle : Base, Leaf : Middle.
struct Family {
    // Each class is the superclass of the next, so a method put on base is inherited by the other
    // two until one of them gets its own.
    Class base, middle, leaf;
};

// The tag goes into all three class names, so it has to differ between calls; journal tests
// compare those names literally. Only "speak" is added here, and middle and leaf inherit it. A
// test that needs another method adds it itself.
Family makeFamily(const std::string& tag) {
    Family f;
    f.base = objc_allocateClassPair(Animal::class_(), "HookBase" + tag);
    objc_registerClassPair(f.base);
    class_addMethod(
        f.base, NYX_SEL("speak"), +[](Animal*, SEL) { return NSString::make("base"); });
    f.middle = objc_allocateClassPair(f.base, "HookMiddle" + tag);
    objc_registerClassPair(f.middle);
    f.leaf = objc_allocateClassPair(f.middle, "HookLeaf" + tag);
    objc_registerClassPair(f.leaf);
    return f;
}

// Speaks through a new instance on each call, so the answer depends on the methods the class has
// at that moment and not on an earlier object.
std::string speak(Class cls) {
    return text(objc_new<Animal>(cls)->speak());
}

// Shared by the tests that install loudSpeak: each successful request overwrites it, so it leads
// to the implementation saved by the latest one.
SpeakFn savedSpeak = nullptr;
// Needs savedSpeak filled before the first call, because it calls through the pointer without a
// check.
Ref<NSString> loudSpeak(Animal* self, SEL cmd) {
    return NSString::make("LOUD " + text(savedSpeak(self, cmd)));
}

TEST(Hook, OwnMethodIsReplacedAndSavedImplementationReachable) {
    Family f = makeFamily("Own");
    EXPECT_EQ(speak(f.leaf), "base"); // caches the old implementation first
    // Cleared so that the check below proves that this request wrote the slot, and not an earlier
    // test.
    savedSpeak = nullptr;
    // The casts to IMP drop the function types, so the compiler cannot compare loudSpeak with the
    // method; the two signatures have to be kept equal by hand.
    MSHookMessageEx(f.base, NYX_SEL("speak"), reinterpret_cast<IMP>(&loudSpeak),
                    reinterpret_cast<IMP*>(&savedSpeak));
    // A fatal assertion, because going on with an empty slot would make loudSpeak call a null
    // pointer.
    ASSERT_NE(savedSpeak, nullptr);
    EXPECT_EQ(speak(f.base), "LOUD base");
    EXPECT_EQ(speak(f.leaf), "LOUD base") << "subclasses without an override, cache flushed";
    EXPECT_EQ(MSHookJournal().back().outcome, MSHookOutcome::Replaced);
}

// Middle has no "speak" of its own, so the request has to add one there and save base's
// implementation. Leaf then finds middle's method first and says "LOUD base", while base still
// says "base".
TEST(Hook, InheritedMethodIsOverriddenForTheClassOnly) {
    Family f = makeFamily("Inherited");
    savedSpeak = nullptr;
    MSHookMessageEx(f.middle, NYX_SEL("speak"), reinterpret_cast<IMP>(&loudSpeak),
                    reinterpret_cast<IMP*>(&savedSpeak));
    ASSERT_NE(savedSpeak, nullptr);
    EXPECT_EQ(speak(f.middle), "LOUD base");
    EXPECT_EQ(speak(f.leaf), "LOUD base");
    EXPECT_EQ(speak(f.base), "base") << "the superclass is unaffected";
    EXPECT_NE(class_getOwnMethod(f.middle, NYX_SEL("speak")), nullptr);
    EXPECT_EQ(MSHookJournal().back().outcome, MSHookOutcome::OverrodeInherited);
}

// Lookup starts at the receiver's class: leaf finds its own method and stops, whereas middle has
// none and goes on to the replaced one in base.
TEST(Hook, SubclassOverrideIsNotReached) {
    Family f = makeFamily("Override");
    class_addMethod(
        f.leaf, NYX_SEL("speak"), +[](Animal*, SEL) { return NSString::make("leaf"); });
    MSHookMessageEx(f.base, NYX_SEL("speak"), reinterpret_cast<IMP>(&loudSpeak),
                    reinterpret_cast<IMP*>(&savedSpeak));
    EXPECT_EQ(speak(f.leaf), "leaf");
    EXPECT_EQ(speak(f.middle), "LOUD base");
}

TEST(Hook, NilClassAndMissingMethodChangeNothing) {
    Family f = makeFamily("Missing");
    IMP slot = nullptr;
    MSHookMessageEx(nullptr, NYX_SEL("speak"), reinterpret_cast<IMP>(&loudSpeak), &slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(MSHookJournal().back().outcome, MSHookOutcome::NoClass);
    // The record holds an empty name for a null class; the journal's text shows "(nil)" for it, as
    // JournalListsEveryRequestInOrder expects.
    EXPECT_EQ(MSHookJournal().back().className, "");

    MSHookMessageEx(f.leaf, NYX_SEL("noSuchMethod"), reinterpret_cast<IMP>(&loudSpeak), &slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(class_getOwnMethod(f.leaf, NYX_SEL("noSuchMethod")), nullptr);
    // Asks through an instance as well, since the check above looks only at leaf's own methods and
    // would miss one added to a superclass.
    EXPECT_FALSE(objc_new(f.leaf)->respondsToSelector(NYX_SEL("noSuchMethod")));
    EXPECT_EQ(MSHookJournal().back().outcome, MSHookOutcome::NoMethod);
    EXPECT_EQ(MSHookJournal().back().className, "HookLeafMissing");
}

// The receiver is typed objc_object* and not Animal*, because a class method gets the class itself
// as self.
Ref<NSString> (*savedKingdom)(objc_object*, SEL) = nullptr;
Ref<NSString> hookedKingdom(objc_object* self, SEL cmd) {
    return NSString::make("hooked " + text(savedKingdom(self, cmd)));
}

// Class methods are looked up in the metaclass, and metaclasses inherit in parallel with their
// classes. Hooking middle's metaclass therefore reaches middle and leaf but not base. The family
// adds no "kingdom", so the method is inherited from above it.
TEST(Hook, ClassMethodOnTheMetaclass) {
    Family f = makeFamily("Meta");
    Class meta = object_getClass(f.middle);
    MSHookMessageEx(meta, NYX_SEL("kingdom"), reinterpret_cast<IMP>(&hookedKingdom),
                    reinterpret_cast<IMP*>(&savedKingdom));
    EXPECT_EQ(text(send<Ref<NSString>>(f.middle, NYX_SEL("kingdom"))), "hooked animalia");
    EXPECT_EQ(text(send<Ref<NSString>>(f.leaf, NYX_SEL("kingdom"))), "hooked animalia");
    EXPECT_EQ(text(send<Ref<NSString>>(f.base, NYX_SEL("kingdom"))), "animalia");
    EXPECT_TRUE(MSHookJournal().back().classMethod);
}

// The first request saves the base implementation in first, the second saves a in second. A call
// then runs b, which calls a, which calls the original: "base" becomes "a(base)" and then
// "b(a(base))".
TEST(Hook, ReplacingTwiceChains) {
    Family f = makeFamily("Twice");
    // Static storage lets the lambdas use these without capturing them; a lambda with a capture
    // could not be turned into a plain function pointer.
    static SpeakFn first = nullptr, second = nullptr;
    auto a = +[](Animal* s, SEL c) { return NSString::make("a(" + text(first(s, c)) + ")"); };
    auto b = +[](Animal* s, SEL c) { return NSString::make("b(" + text(second(s, c)) + ")"); };
    MSHookMessageEx(f.base, NYX_SEL("speak"), reinterpret_cast<IMP>(a),
                    reinterpret_cast<IMP*>(&first));
    MSHookMessageEx(f.base, NYX_SEL("speak"), reinterpret_cast<IMP>(b),
                    reinterpret_cast<IMP*>(&second));
    EXPECT_EQ(speak(f.leaf), "b(a(base))");
}

TEST(Hook, TypedFormRefusesAnotherSignature) {
    Family f = makeFamily("Typed");
    LegsFn legsSlot = nullptr;
    // Differs from "speak" only in its result, int instead of Ref<NSString>, which is enough for a
    // refusal.
    auto wrongLegs = +[](Animal*, SEL) -> int { return 0; };
    EXPECT_FALSE(MSHookMessageTyped(f.base, NYX_SEL("speak"), wrongLegs, &legsSlot));
    EXPECT_EQ(legsSlot, nullptr);
    EXPECT_EQ(speak(f.base), "base");
    EXPECT_EQ(MSHookJournal().back().outcome, MSHookOutcome::SignatureMismatch);

    // After the refusal the same method still accepts a replacement of the right signature, so a
    // failed request leaves nothing behind that blocks a later one.
    savedSpeak = nullptr;
    EXPECT_TRUE(MSHookMessageTyped(f.base, NYX_SEL("speak"), &loudSpeak, &savedSpeak));
    EXPECT_EQ(speak(f.base), "LOUD base");
}

TEST(Hook, JournalListsEveryRequestInOrder) {
    // Made before the first request, because the journal is shared by all tests in the process and
    // only the requests from here on are to be compared.
    testsupport::HookJournalSince since;
    Family f = makeFamily("Journal");
    IMP slot = nullptr;
    // The original goes to the local slot, not to savedSpeak, so "speak" must not be sent to this
    // family: loudSpeak would call through whatever savedSpeak holds.
    MSHookMessageEx(f.base, NYX_SEL("speak"), reinterpret_cast<IMP>(&loudSpeak), &slot);
    MSHookMessageEx(nullptr, NYX_SEL("legs"), reinterpret_cast<IMP>(&loudSpeak), &slot);
    std::vector<MSHookRecord> j = since.records();
    // Fatal, because j[0] and j[1] are read below.
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0].className, "HookBaseJournal");
    EXPECT_EQ(j[0].selector, "speak");
    EXPECT_TRUE(j[0].installed());
    EXPECT_FALSE(j[1].installed());
    EXPECT_EQ(since.text(),
              "-[HookBaseJournal speak] replaced\n-[(nil) legs] skipped: no such class\n");
}

// --- Repeated, nil and typed requests ---------------------------------------

namespace repeated {

using testsupport::PrintTo;

// Requesting a replacement that is already what the class runs must leave the
// method and the slot alone: storing the replacement into its own slot would
// make every call through the slot recurse until the stack overflows.
struct RepeatCase {
    // Becomes part of both the class names and the GoogleTest case name, so it has to be unique in
    // the table and made of letters and digits.
    const char* name;
    bool inherited; // the second request names the subclass, which inherits it
};

class RepeatedRequest : public testing::TestWithParam<RepeatCase> {};

// The first request always goes to base. The second names base or middle, and both already run
// loudSpeak, so both must be answered with false and AlreadyInstalled.
TEST_P(RepeatedRequest, LeavesMethodAndSlotAsTheyAre) {
    Family f = makeFamily(std::string("Repeat") + GetParam().name);
    savedSpeak = nullptr;
    ASSERT_TRUE(MSHookMessageTyped(f.base, NYX_SEL("speak"), &loudSpeak, &savedSpeak));
    const SpeakFn firstSlot = savedSpeak;
    Class again = GetParam().inherited ? f.middle : f.base;
    EXPECT_FALSE(MSHookMessageTyped(again, NYX_SEL("speak"), &loudSpeak, &savedSpeak));
    EXPECT_EQ(savedSpeak, firstSlot);
    EXPECT_EQ(MSHookJournal().back().outcome, MSHookOutcome::AlreadyInstalled);
    EXPECT_FALSE(MSHookJournal().back().installed());
    EXPECT_EQ(class_getOwnMethod(f.middle, NYX_SEL("speak")), nullptr)
        << "no override is added for an implementation the class already runs";
    // Exactly one "LOUD": a second installation would either add another or never return.
    EXPECT_EQ(speak(f.leaf), "LOUD base");
}

const RepeatCase kRepeatCases[] = {{"OwnMethod", false}, {"InheritedMethod", true}};
INSTANTIATE_TEST_SUITE_P(Table, RepeatedRequest, testing::ValuesIn(kRepeatCases),
                         testsupport::caseName<RepeatCase>);

TEST(Hook, NilReplacementIsRefusedAndTheSlotUntouched) {
    Family f = makeFamily("Nil");
    // A non-null starting value tells an untouched slot from one that was cleared; the pointer is
    // only compared, never called through the slot.
    const IMP sentinel = reinterpret_cast<IMP>(&loudSpeak);
    IMP slot = sentinel;
    MSHookMessageEx(f.base, NYX_SEL("speak"), nullptr, &slot);
    EXPECT_EQ(slot, sentinel);
    EXPECT_EQ(MSHookJournal().back().outcome, MSHookOutcome::NilReplacement);
    EXPECT_EQ(speak(f.leaf), "base");
    MSHookMessageEx(f.middle, NYX_SEL("speak"), nullptr, &slot);
    EXPECT_EQ(slot, sentinel);
    EXPECT_EQ(class_getOwnMethod(f.middle, NYX_SEL("speak")), nullptr);
}

// The typed form on the class's own method and on an inherited one: only a
// replacement of the method's own signature is installed, whichever way the
// other signatures differ.
struct TypedCase {
    const char* name;
    bool inherited;
    const char* selector;
    // One plain function type for all rows: every hookWith instantiation hides its own signature
    // behind it, so different replacement types fit in one table.
    bool (*hook)(Class cls, SEL sel); // the typed request, with its own slot
    bool installs;
};

// R and A describe the replacement after self and the selector: hookWith<double, int> offers
// double(Animal*, SEL, int). Passing the slot with the matching type lets MSHookMessageTyped
// compare the whole signature with the method's.
template <class R, class... A>
bool hookWith(Class cls, SEL sel) {
    static R (*slot)(Animal*, SEL, A...) = nullptr;
    // Rows with the same template arguments share this static slot. Without the reset, a pointer
    // left by OwnSameSignature would still be there when InheritedSameSignature runs.
    slot = nullptr;
    auto replacement = +[](Animal*, SEL, A...) -> R { return R{}; };
    const bool installed = MSHookMessageTyped(cls, sel, replacement, &slot);
    EXPECT_EQ(slot != nullptr, installed) << "the slot is written exactly when installed";
    return installed;
}

class TypedRequest : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedRequest, InstallsOnlyTheMethodsOwnSignature) {
    const TypedCase& c = GetParam();
    Family f = makeFamily(std::string("Typed") + c.name);
    // A method with one double argument, so that the table can also try a replacement with too few
    // arguments and one with an int in its place.
    class_addMethod(
        f.base, NYX_SEL("scaled:"), +[](Animal*, SEL, double x) { return 2 * x; });
    Class target = c.inherited ? f.middle : f.base;
    SEL sel = sel_registerName(c.selector);
    // The search includes superclasses, so for an inherited case this is base's method. An
    // override wrongly added to middle would make the same lookup below return a different Method.
    const Method before = class_getInstanceMethod(target, sel);
    // Read before the request, because a replacement may change the implementation inside the same
    // Method, which comparing Method pointers alone would not show.
    const IMP beforeImp = method_getImplementation(before);

    EXPECT_EQ(c.hook(target, sel), c.installs);
    const MSHookOutcome expected =
        !c.installs ? MSHookOutcome::SignatureMismatch
                    : (c.inherited ? MSHookOutcome::OverrodeInherited : MSHookOutcome::Replaced);
    EXPECT_EQ(MSHookJournal().back().outcome, expected);
    EXPECT_EQ(MSHookJournal().back().className, class_getName(target));
    if (!c.installs) {
        EXPECT_EQ(class_getInstanceMethod(target, sel), before) << "no override added";
        EXPECT_EQ(method_getImplementation(before), beforeImp) << "the method is unchanged";
    }
}

const TypedCase kTypedCases[] = {
    {"OwnSameSignature", false, "speak", &hookWith<Ref<NSString>>, true},
    {"OwnMoreArguments", false, "speak", &hookWith<Ref<NSString>, int>, false},
    {"OwnOtherResult", false, "speak", &hookWith<int>, false},
    {"OwnFewerArguments", false, "scaled:", &hookWith<double>, false},
    {"InheritedSameSignature", true, "speak", &hookWith<Ref<NSString>>, true},
    {"InheritedMoreArguments", true, "speak", &hookWith<Ref<NSString>, int>, false},
    {"InheritedOtherResult", true, "speak", &hookWith<int>, false},
    {"InheritedFewerArguments", true, "scaled:", &hookWith<double>, false},
    {"InheritedOtherArgument", true, "scaled:", &hookWith<double, int>, false},
};
INSTANTIATE_TEST_SUITE_P(Table, TypedRequest, testing::ValuesIn(kTypedCases),
                         testsupport::caseName<TypedCase>);

} // namespace repeated

// --- The checked entry point ---------------------------------------------------

namespace checked {

using SpeakReplacement = substrate::Replacement<SpeakFn>;
// Declared ahead of their definitions because each refers to the other: the functions call through
// these objects, and the objects are built from the functions' addresses.
extern SpeakReplacement whisper, shout;

// callOriginal leads to whatever whisper displaced when it was installed, so the function may run
// only after that.
Ref<NSString> whisperImp(Animal* self, SEL cmd) {
    return NSString::make("whisper " + text(whisper.callOriginal(self, cmd)));
}
Ref<NSString> shoutImp(Animal* self, SEL cmd) {
    return NSString::make("shout " + text(shout.callOriginal(self, cmd)));
}

// Fresh replacements per test: a Replacement is installed once per process.
class CheckedHook : public testing::Test {
protected:
    // Takes the running test's name as the tag, so the class names, and the journal text expected
    // below, change when a test is renamed.
    Family f = makeFamily(testing::UnitTest::GetInstance()->current_test_info()->name());
    // Owned by the fixture and destroyed with it, unlike whisper and shout, which live as long as
    // the process. The test that uses it expects both of its requests to be refused.
    std::unique_ptr<SpeakReplacement> quiet =
        std::make_unique<SpeakReplacement>(+[](Animal*, SEL) { return NSString::make("quiet"); });
};

// constinit makes the compiler reject any initialisation at run time, so both objects are complete
// before dynamic initialisers run.
constinit SpeakReplacement whisper{&whisperImp};
constinit SpeakReplacement shout{&shoutImp};

// The requests build on each other, so their order matters. After the first, whisper leads to
// base; after the second, shout leads to whisper, and leaf says "shout whisper base". The last
// three must change neither the chain nor base.
TEST_F(CheckedHook, InstallsWithTheReplacementsOwnSlot) {
    testsupport::HookJournalSince since;
    EXPECT_EQ(MSHookReplacement(f.middle, NYX_SEL("speak"), whisper),
              MSHookOutcome::OverrodeInherited);
    EXPECT_EQ(speak(f.leaf), "whisper base");
    EXPECT_EQ(speak(f.base), "base");
    EXPECT_EQ(reinterpret_cast<IMP>(whisper.original()),
              class_getMethodImplementation(f.base, NYX_SEL("speak")));

    EXPECT_EQ(MSHookReplacement(f.middle, NYX_SEL("speak"), shout), MSHookOutcome::Replaced);
    EXPECT_EQ(speak(f.leaf), "shout whisper base") << "the later replacement runs first";

    EXPECT_EQ(MSHookReplacement(f.middle, NYX_SEL("speak"), whisper), MSHookOutcome::SlotInUse)
        << "rewriting whisper's slot with shout would make the chain lead back to whisper";
    EXPECT_EQ(speak(f.leaf), "shout whisper base");
    // Shout has one slot, which already leads to whisper for middle; filling it again with base's
    // implementation would cut whisper out of middle's chain.
    EXPECT_EQ(MSHookReplacement(f.base, NYX_SEL("speak"), shout), MSHookOutcome::SlotInUse);
    EXPECT_EQ(speak(f.base), "base");
    // Middle currently runs shout itself, so the answer is AlreadyInstalled and not SlotInUse;
    // whisper, installed but no longer outermost, got SlotInUse above.
    EXPECT_EQ(MSHookReplacement(f.middle, NYX_SEL("speak"), shout),
              MSHookOutcome::AlreadyInstalled);
    EXPECT_EQ(speak(f.leaf), "shout whisper base");

    EXPECT_EQ(since.text(), "-[HookMiddleInstallsWithTheReplacementsOwnSlot speak] replaced "
                            "(inherited method overridden)\n"
                            "-[HookMiddleInstallsWithTheReplacementsOwnSlot speak] replaced\n"
                            "-[HookMiddleInstallsWithTheReplacementsOwnSlot speak] refused: "
                            "slot already in use\n"
                            "-[HookBaseInstallsWithTheReplacementsOwnSlot speak] refused: "
                            "slot already in use\n"
                            "-[HookMiddleInstallsWithTheReplacementsOwnSlot speak] kept: "
                            "replacement already installed\n");
}

TEST_F(CheckedHook, RefusesAnotherSignatureOnAnInheritedMethod) {
    class_addMethod(
        f.base, NYX_SEL("legs"), +[](Animal*, SEL) { return 4; });
    EXPECT_EQ(MSHookReplacement(f.middle, NYX_SEL("legs"), *quiet),
              MSHookOutcome::SignatureMismatch);
    EXPECT_EQ(quiet->original(), nullptr);
    EXPECT_EQ(class_getOwnMethod(f.middle, NYX_SEL("legs")), nullptr);
    // The outcome is NoClass and not SlotInUse: the refused request before it did not use up the
    // replacement.
    EXPECT_EQ(MSHookReplacement(nullptr, NYX_SEL("speak"), *quiet), MSHookOutcome::NoClass);
    EXPECT_EQ(quiet->original(), nullptr);
}

} // namespace checked

// The journal type every platform journal is kept in.
TEST(Journal, KeepsRecordsInOrderAndFormatsEachOnItsLine) {
    objc::Journal<int> journal(+[](const int& n) { return "record " + std::to_string(n); });
    EXPECT_EQ(journal.text(), "");
    journal.append(1);
    journal.append(2);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(journal.records(), (std::vector<int>{1, 2}));
    EXPECT_EQ(journal.text(), "record 1\nrecord 2\n");
    journal.clear();
    EXPECT_EQ(journal.size(), 0u);
}

} // namespace
