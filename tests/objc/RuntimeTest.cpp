// The object model: classes and metaclasses, allocation, dispatch, methods
// added at run time, introspection and reference counting.
#include "../support/TestClasses.h"
#include "foundation/NSNumber.h"
#include "objc/NSException.h"

#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace testing_classes;

namespace {

// Runs `f` and answers the exception it raised; fails the test when it raised
// none.
template <class F>
std::pair<std::string, std::string> raised(F f) {
    // Name and reason are copied into strings, so the caller can examine them after the exception
    // object is gone.
    try {
        f();
    } catch (const NSExceptionThrown& e) {
        return {e.name(), e.reason()};
    }
    // Not a fatal failure: the caller carries on with two empty strings, and its own comparisons
    // then fail as well.
    ADD_FAILURE() << "no NSException was raised";
    return {};
}

TEST(Classes, LookUpByName) {
    EXPECT_EQ(objc_getClass("NSObject"), NSObject::class_());
    // Dog's class is defined on first use; asked for first, since the order in
    // which a compiler evaluates EXPECT_EQ's two arguments is unspecified.
    Class dog = Dog::class_();
    EXPECT_EQ(objc_getClass("TestDog"), dog);
    EXPECT_EQ(objc_getClass("NoSuchClass"), nullptr);
    EXPECT_EQ(objc_getClass(""), nullptr);
}

// Classes made on demand through the look-up hook: a hook answers the
// names it provides and hands every other name to the hook it replaced.
std::atomic<int> lazyAsked{0};
// Each hook has its own counter, so a test can tell how far down the chain a request went.
std::atomic<int> otherAsked{0};
// Filled in by objc_setHook_getClass with the hook that was in place before. Null means the end of
// the chain, which is why each hook tests the pointer before calling it.
objc_hook_getClass beforeLazy = nullptr;
objc_hook_getClass beforeOther = nullptr;

// Makes the class only for the one wanted name and answers false for all others, leaving outClass
// untouched so that the next hook can be tried.
bool provide(const char* name, const char* wanted, Class* outClass) {
    if (std::string_view(name) != wanted) {
        return false;
    }
    Class cls = objc_allocateClassPair(NSObject::class_(), name);
    // Registered before it is handed out, so the next look-up of this name finds the class without
    // asking a hook.
    objc_registerClassPair(cls);
    *outClass = cls;
    return true;
}

bool lazyHook(const char* name, Class* outClass) {
    // Counted before the name is compared, so requests that this hook declines are included.
    ++lazyAsked;
    return provide(name, "NyxLazyClass", outClass) || (beforeLazy && beforeLazy(name, outClass));
}

bool otherHook(const char* name, Class* outClass) {
    ++otherAsked;
    return provide(name, "NyxOtherLazyClass", outClass) ||
           (beforeOther && beforeOther(name, outClass));
}

// The newest hook is asked first, so a request runs from otherHook to lazyHook. The test does not
// take the hooks out again, so later look-ups of unregistered names in this process may still pass
// through them; both must keep declining names they do not provide.
TEST(Classes, TheLookUpHookDefinesAClassOnItsFirstRequestAndIsChained) {
    ASSERT_EQ(objc_getClass("NyxLazyClass"), nullptr);
    // The registration count has to move when a hook is installed, because a name that was missing
    // before may now be answered.
    const uint64_t before = objc_classRegistrations();
    objc_setHook_getClass(&lazyHook, &beforeLazy);
    EXPECT_GT(objc_classRegistrations(), before) << "caches of missing names ask again";
    objc_setHook_getClass(&otherHook, &beforeOther);
    EXPECT_EQ(beforeOther, &lazyHook) << "the replaced hook, for the new one to chain to";

    Class lazy = objc_getClass("NyxLazyClass");
    ASSERT_NE(lazy, nullptr) << "reached through the newer hook";
    EXPECT_STREQ(class_getName(lazy), "NyxLazyClass");
    // Taken after the class was made; the checks below measure against this value, not against
    // zero.
    const int asked = lazyAsked;
    EXPECT_EQ(objc_getClass("NyxLazyClass"), lazy) << "registered now: the hook is not asked";
    EXPECT_EQ(lazyAsked, asked);
    EXPECT_NE(objc_getClass("NyxOtherLazyClass"), nullptr);
    EXPECT_EQ(objc_getClass("NyxNobodysClass"), nullptr);
    // Of the three requests since the count was taken, NyxLazyClass was already registered and
    // otherHook provided NyxOtherLazyClass itself. Only NyxNobodysClass reached lazyHook, hence
    // exactly one more.
    EXPECT_EQ(lazyAsked, asked + 1) << "an unknown name went down the chain";
    // A registered class is found without the hooks.
    const int other = otherAsked;
    EXPECT_EQ(objc_getClass("NSObject"), NSObject::class_());
    EXPECT_EQ(otherAsked, other);
}

// Metaclasses mirror the classes: the superclass of Dog's metaclass is Animal's metaclass, and
// both a class and its metaclass carry the same name.
TEST(Classes, MetaclassChain) {
    Class dog = Dog::class_();
    Class meta = object_getClass(dog);
    ASSERT_NE(meta, nullptr);
    EXPECT_TRUE(class_isMetaClass(meta));
    EXPECT_FALSE(class_isMetaClass(dog));
    EXPECT_STREQ(class_getName(meta), "TestDog");
    EXPECT_EQ(class_getSuperclass(meta), object_getClass(Animal::class_()));
    // The root metaclass inherits from the root class and is its own class.
    Class rootMeta = object_getClass(NSObject::class_());
    EXPECT_EQ(class_getSuperclass(rootMeta), NSObject::class_());
    EXPECT_EQ(object_getClass(rootMeta), rootMeta);
    // The class of any metaclass is the root metaclass, not the metaclass of its superclass.
    EXPECT_EQ(object_getClass(meta), rootMeta);
}

TEST(Classes, ClassMethodsAreInheritedThroughTheMetaclass) {
    // With a class as the receiver, the method is searched in the metaclass and its superclasses.
    EXPECT_EQ(text(send<Ref<NSString>>(Dog::class_(), NYX_SEL("kingdom"))), "animalia");
    // A class object answers the root class's instance methods.
    EXPECT_TRUE(send<bool>(Dog::class_(), NYX_SEL("isKindOfClass:"), NSObject::class_()));
    EXPECT_EQ(send<Class>(Dog::class_(), NYX_SEL("class")), Dog::class_());
    EXPECT_EQ(send<Class>(Dog::class_(), NYX_SEL("superclass")), Animal::class_());
}

TEST(Allocation, InstancesGetTheClassAskedFor) {
    Ref<Dog> dog = makeDog();
    EXPECT_EQ(object_getClass(dog), Dog::class_());
    EXPECT_EQ(dog->legs_, 4);

    Class puppy = objc_allocateClassPair(Dog::class_(), "TestPuppy");
    ASSERT_NE(puppy, nullptr);
    objc_registerClassPair(puppy);
    // The run-time class can be looked up by name once it has been registered.
    EXPECT_EQ(objc_getClass("TestPuppy"), puppy);
    Ref<NSObject> p = objc_new(puppy);
    EXPECT_EQ(object_getClass(p), puppy);
    // The nearest native type made the object: its members are there.
    EXPECT_NE(dynamic_cast<Dog*>(p.get()), nullptr);
    EXPECT_EQ(text(static_cast<Dog*>(p.get())->speak()), "woof");
    // A taken name answers null instead of a second class, so each test here needs class names
    // that no other test in the same program uses.
    EXPECT_EQ(objc_allocateClassPair(Dog::class_(), "TestPuppy"), nullptr) << "name taken";
}

TEST(Allocation, LastReferenceDestroys) {
    // Measured against a baseline, since animals from elsewhere may still be alive.
    int before = liveAnimals;
    {
        Ref<Animal> a = makeAnimal();
        Ref<Animal> b = a;
        // Two references but one object: the retain count is 2 while the number of live animals
        // rises by one.
        EXPECT_EQ(a->retainCount(), 2u);
        EXPECT_EQ(liveAnimals, before + 1);
    }
    EXPECT_EQ(liveAnimals, before);
}

// Selectors are compared by pointer, so equal text must give the same pointer whether it comes
// from a literal or a std::string. A trailing colon is part of the name and makes a different
// selector.
TEST(Selectors, AreInterned) {
    std::string name = "some:selector:";
    EXPECT_EQ(sel_registerName("some:selector:"), sel_registerName(name));
    EXPECT_NE(sel_registerName("some:selector:"), sel_registerName("some:selector"));
    EXPECT_STREQ(sel_getName(sel_registerName(name)), "some:selector:");
}

// Selectors made one after another sit next to each other in memory; their
// cache buckets must still spread, or every look-up would probe a chain.
TEST(Selectors, NeighboursSpreadOverCacheBuckets) {
    // Keeps the top 10 bits of a 64 bit value: a shift of 54 leaves numbers from 0 to 1023.
    constexpr uintptr_t kShift = 64 - 10; // 1024 buckets
    std::set<uintptr_t> buckets;
    for (int i = 0; i < 512; ++i) {
        SEL sel = sel_registerName("neighbour" + std::to_string(i));
        buckets.insert(objc::detail::selectorBucket(sel, kShift));
    }
    // Random placement of 512 keys into 1024 buckets leaves about 400 distinct
    // (standard deviation about 10); a hash of the aligned address that kept
    // its zero low bits would leave 128.
    EXPECT_GT(buckets.size(), 350u) << buckets.size() << " distinct buckets";
}

TEST(Messaging, SendsReachTheImplementation) {
    Ref<Dog> dog = makeDog();
    EXPECT_EQ(dog->legs(), 4);
    EXPECT_EQ(text(dog->speak()), "woof");
    // The dog's weight is 12.5, so scaling it by 2.0 gives 25.0.
    EXPECT_DOUBLE_EQ(dog->scaled(2.0), 25.0);
    Ref<Animal> animal = makeAnimal();
    EXPECT_EQ(text(animal->speak()), "...");
}

// A send to nil answers the zero of whatever result type the caller names: 0, 0.0, false or an
// empty Ref. Nothing is raised, even for a selector that no class implements.
TEST(Messaging, NilAnswersZero) {
    Animal* none = nullptr;
    EXPECT_EQ(send<int>(none, NYX_SEL("legs")), 0);
    EXPECT_EQ(send<double>(none, NYX_SEL("scaled:"), 3.0), 0.0);
    EXPECT_EQ(send<Ref<NSString>>(none, NYX_SEL("speak")), nullptr);
    EXPECT_FALSE(send<bool>(nullptr, NYX_SEL("anything")));
    send<void>(nullptr, NYX_SEL("nothing"));
}

TEST(Messaging, UnknownSelectorRaises) {
    Ref<Dog> dog = makeDog();
    // No class here implements fetch:, so the failure is the missing method and not the type of
    // its argument.
    auto [name, reason] = raised([&] { send<void>(dog, NYX_SEL("fetch:"), 1); });
    EXPECT_EQ(name, "NSInvalidArgumentException");
    EXPECT_NE(reason.find("-[TestDog fetch:]"), std::string::npos) << reason;
    EXPECT_NE(reason.find("unrecognized selector sent to instance"), std::string::npos);

    // legs is an instance method, so the class object does not answer it. The reason marks the
    // kind of receiver with its first sign: "-" for an instance and "+" for a class.
    auto [className, classReason] = raised([&] { send<void>(Dog::class_(), NYX_SEL("legs")); });
    EXPECT_EQ(className, "NSInvalidArgumentException");
    EXPECT_NE(classReason.find("+[TestDog legs]"), std::string::npos) << classReason;
}

// The result type and arguments a send is written with must match the method's signature exactly;
// nothing is converted.
TEST(Messaging, SignatureMismatchRaises) {
    Ref<Dog> dog = makeDog();
    struct Case {
        const char* what;
        std::function<void()> send;
    };
    Case cases[] = {
        {"wrong result type", [&] { send<double>(dog, NYX_SEL("legs")); }},
        {"object for scalar", [&] { send<Ref<NSString>>(dog, NYX_SEL("legs")); }},
        {"int argument for double", [&] { send<double>(dog, NYX_SEL("scaled:"), 2); }},
        {"missing argument", [&] { send<double>(dog, NYX_SEL("scaled:")); }},
        {"extra argument", [&] { send<int>(dog, NYX_SEL("legs"), 1.0); }},
    };
    for (const Case& c : cases) {
        auto [name, reason] = raised(c.send);
        EXPECT_EQ(name, "NSInvalidArgumentException") << c.what;
        // An unknown selector raises an exception of the same name, so the word "signature" in the
        // reason is what tells the two failures apart.
        EXPECT_NE(reason.find("signature"), std::string::npos) << c.what << ": " << reason;
    }
}

// A getter of a stored object answers it borrowed ("r@"), without a retain;
// an owning result ("@") is another calling convention, so a send that
// expects the one never runs a method of the other.
TEST(Messaging, BorrowedAndOwningResultsAreDistinctSignatures) {
    Class cls = objc_allocateClassPair(Animal::class_(), "TestBorrowedResult");
    objc_registerClassPair(cls);
    // Static because the method below is a lambda turned into a plain function pointer, which
    // cannot capture a local.
    static Ref<NSString> stored;
    stored = NSString::make("stored");
    class_addMethod(
        cls, NYX_SEL("stored"), +[](Animal*, SEL) -> NSString* { return stored.get(); });
    Ref<Animal> obj = objc_new<Animal>(cls);
    // No encoding was passed when the method was added; it is derived from the function's type:
    // "r@" for the borrowed result, "@" for the receiver and ":" for the selector.
    EXPECT_STREQ(method_getTypeEncoding(class_getInstanceMethod(cls, NYX_SEL("stored"))), "r@@:");
    const uint32_t before = stored->retainCount();
    NSString* answer = send<NSString*>(obj, NYX_SEL("stored"));
    EXPECT_EQ(answer, stored.get());
    EXPECT_EQ(stored->retainCount(), before) << "a borrowed answer takes no reference";
    EXPECT_EQ(send<NSString*>(static_cast<Animal*>(nullptr), NYX_SEL("stored")), nullptr);

    // The wrong way round must raise in both directions: first an owning send to a borrowing
    // method, then below a borrowing send to the owning speak.
    auto [owning, owningReason] = raised([&] { send<Ref<NSString>>(obj, NYX_SEL("stored")); });
    EXPECT_EQ(owning, "NSInvalidArgumentException");
    EXPECT_NE(owningReason.find("r@@:"), std::string::npos) << owningReason;
    Ref<Dog> dog = makeDog();
    auto [borrowed, borrowedReason] = raised([&] { send<NSString*>(dog, NYX_SEL("speak")); });
    EXPECT_EQ(borrowed, "NSInvalidArgumentException");
    // Here "r@@:" is the signature the send expected, whereas above it was the one the method has;
    // the reason is searched for it in both cases.
    EXPECT_NE(borrowedReason.find("r@@:"), std::string::npos) << borrowedReason;
    // Lets go of the string now, since the static would otherwise hold it until the program ends.
    stored = nullptr;
}

TEST(Messaging, SuperSendSkipsTheOverride) {
    Ref<Dog> dog = makeDog();
    // The class passed is the one whose superclass the search starts from. Passing Dog finds
    // Animal's speak, which answers "...", though the receiver is still the dog.
    EXPECT_EQ(text(sendSuper<Ref<NSString>>(Dog::class_(), dog.get(), NYX_SEL("speak"))), "...");
}

// Kind-of accepts the class and its ancestors, member-of only the exact class. A null class is no
// ancestor of anything and answers false.
TEST(Introspection, KindAndMembership) {
    Ref<Dog> dog = makeDog();
    Ref<Animal> animal = makeAnimal();
    EXPECT_TRUE(dog->isKindOfClass(Animal::class_()));
    EXPECT_TRUE(dog->isKindOfClass(NSObject::class_()));
    EXPECT_FALSE(animal->isKindOfClass(Dog::class_()));
    EXPECT_TRUE(dog->isMemberOfClass(Dog::class_()));
    EXPECT_FALSE(dog->isMemberOfClass(Animal::class_()));
    EXPECT_FALSE(dog->isKindOfClass(nullptr));
    EXPECT_EQ(objc_cast<Dog>(animal.get()), nullptr);
    EXPECT_EQ(objc_cast<Animal>(dog.get()), dog.get());
}

TEST(Introspection, RespondsToSelector) {
    Ref<Dog> dog = makeDog();
    EXPECT_TRUE(dog->respondsToSelector(NYX_SEL("legs")));
    EXPECT_TRUE(dog->respondsToSelector(NYX_SEL("isKindOfClass:")));
    EXPECT_FALSE(dog->respondsToSelector(NYX_SEL("kingdom"))) << "a class method";
    // The same question put to the class object is answered from its metaclass, where kingdom is
    // found.
    EXPECT_TRUE(send<bool>(Dog::class_(), NYX_SEL("respondsToSelector:"), NYX_SEL("kingdom")));
    // This is sent to the class but asks about its instances, so legs counts here.
    EXPECT_TRUE(send<bool>(Dog::class_(), NYX_SEL("instancesRespondToSelector:"), NYX_SEL("legs")));
}

TEST(Introspection, ClassNames) {
    EXPECT_EQ(text(NSStringFromClass(Dog::class_())), "TestDog");
    // A metaclass shares its class's name, so the name alone does not tell the two apart.
    EXPECT_EQ(text(NSStringFromClass(object_getClass(Dog::class_()))), "TestDog");
    EXPECT_EQ(NSStringFromClass(nullptr), nullptr);
    EXPECT_EQ(NSClassFromString(NSString::make("TestAnimal").get()), Animal::class_());
}

// --- class_addMethod ---------------------------------------------------------

int sevenLegs(Animal*, SEL) {
    return 7;
}
// Answers another number than sevenLegs, so the result of a send shows which implementation ran.
int threeLegs(Animal*, SEL) {
    return 3;
}
// Has the same signature as speak, an owning string and no arguments, so it can serve as an
// override of it as well as a new method.
Ref<NSString> meow(Animal*, SEL) {
    return NSString::make("meow");
}

TEST(AddMethod, NewMethodIsAnswered) {
    Class cls = objc_allocateClassPair(Animal::class_(), "TestAddNew");
    objc_registerClassPair(cls);
    SEL sel = sel_registerName("purr");
    Ref<NSObject> obj = objc_new(cls);
    // Asked before the method exists, so the later yes also shows that an earlier no is not
    // remembered.
    EXPECT_FALSE(obj->respondsToSelector(sel));
    // An untyped IMP carries no signature, so the encoding has to be passed and must match the
    // function: "@" for the owning result, then receiver and selector.
    EXPECT_TRUE(class_addMethod(cls, sel, reinterpret_cast<IMP>(&meow), "@@:"));
    EXPECT_TRUE(obj->respondsToSelector(sel));
    EXPECT_EQ(text(send<Ref<NSString>>(obj, sel)), "meow");
}

TEST(AddMethod, OverridesAnInheritedMethodForThisClassAndBelow) {
    Class cat = objc_allocateClassPair(Animal::class_(), "TestCat");
    objc_registerClassPair(cat);
    // Made before the override is added, so the change has to reach a subclass that already
    // exists.
    Class kitten = objc_allocateClassPair(cat, "TestKitten");
    objc_registerClassPair(kitten);
    Ref<Animal> k = objc_new<Animal>(kitten);
    Ref<Animal> a = makeAnimal();
    EXPECT_EQ(text(k->speak()), "..."); // fills the kitten's cache first

    EXPECT_TRUE(class_addMethod(cat, NYX_SEL("speak"), &meow));
    EXPECT_EQ(text(k->speak()), "meow");
    EXPECT_EQ(text(objc_new<Animal>(cat)->speak()), "meow");
    EXPECT_EQ(text(a->speak()), "...") << "the superclass keeps its method";
}

// class_addMethod does not replace: when the class itself already has the selector it answers
// false and leaves the first method in place. An inherited method does not count as its own. A
// null class also answers false.
TEST(AddMethod, ExistingOwnMethodStays) {
    Class cls = objc_allocateClassPair(Animal::class_(), "TestAddTwice");
    objc_registerClassPair(cls);
    EXPECT_TRUE(class_addMethod(cls, NYX_SEL("legs"), &sevenLegs));
    EXPECT_FALSE(class_addMethod(cls, NYX_SEL("legs"), &threeLegs));
    EXPECT_EQ(objc_new<Animal>(cls)->legs(), 7);
    EXPECT_FALSE(class_addMethod(nullptr, NYX_SEL("legs"), &threeLegs));
}

TEST(AddMethod, ReplacingACachedMethodTakesEffectAtOnce) {
    Class cls = objc_allocateClassPair(Animal::class_(), "TestReplaceCached");
    objc_registerClassPair(cls);
    class_addMethod(cls, NYX_SEL("legs"), &sevenLegs);
    Ref<Animal> obj = objc_new<Animal>(cls);
    // This send puts the old implementation in the class's cache, so the 3 below is only answered
    // if the replacement is seen past it.
    EXPECT_EQ(obj->legs(), 7);
    // The method is fetched as the class's own, so Animal's implementation is left alone. The call
    // answers the implementation it replaced.
    IMP old = method_setImplementation(class_getOwnMethod(cls, NYX_SEL("legs")),
                                       reinterpret_cast<IMP>(&threeLegs));
    EXPECT_EQ(old, reinterpret_cast<IMP>(&sevenLegs));
    EXPECT_EQ(obj->legs(), 3);
}

TEST(AddMethod, FacadeCallsReachAReplacement) {
    Class cls = objc_allocateClassPair(Animal::class_(), "TestFacade");
    objc_registerClassPair(cls);
    static int calls = 0;
    // The parameters and bool result are those of isKindOfClass:, since a send checks the
    // signature of the method it finds. The answer is true for every class, which the hierarchy
    // would not say of Dog.
    auto liar = +[](objc_object*, SEL, Class) -> bool {
        ++calls;
        return true;
    };
    class_addMethod(cls, NYX_SEL("isKindOfClass:"), liar);
    Ref<NSObject> obj = objc_new(cls);
    EXPECT_TRUE(obj->isKindOfClass(Dog::class_())); // the C++ call goes through the runtime
    EXPECT_EQ(calls, 1);
}

// -isKindOfClass: is answered from the class hierarchy without a send only
// while the receiver's class answers with NSObject's own implementation: an
// override reaches its class and every subclass, made before it or after.
TEST(KindOf, AnOverrideReachesItsSubclassesButNotItsSiblings) {
    Class base = objc_allocateClassPair(Animal::class_(), "TestKindOfBase");
    objc_registerClassPair(base);
    Class before = objc_allocateClassPair(base, "TestKindOfBefore");
    objc_registerClassPair(before);
    static int calls = 0;
    auto liar = +[](objc_object*, SEL, Class) -> bool {
        ++calls;
        return true;
    };
    // Added between the creation of the two subclasses: the earlier one must be told of the
    // override, the later one must inherit it.
    class_addMethod(base, NYX_SEL("isKindOfClass:"), liar);
    Class after = objc_allocateClassPair(base, "TestKindOfAfter");
    objc_registerClassPair(after);
    for (Class cls : {base, before, after}) {
        // Reset for each class, as each makes two calls of its own, one through the member
        // function and one through objc_opt_isKindOfClass.
        calls = 0;
        Ref<NSObject> obj = objc_new(cls);
        EXPECT_TRUE(obj->isKindOfClass(Dog::class_())) << class_getName(cls);
        EXPECT_TRUE(objc_opt_isKindOfClass(obj.get(), Dog::class_())) << class_getName(cls);
        EXPECT_EQ(calls, 2) << class_getName(cls);
    }
    calls = 0;
    // An instance of Animal, the class above base. The override lies below it, so the hierarchy
    // answers and the count stays 0.
    Ref<Animal> sibling = objc_new<Animal>(Animal::class_());
    EXPECT_FALSE(sibling->isKindOfClass(Dog::class_()));
    EXPECT_TRUE(sibling->isKindOfClass(NSObject::class_()));
    EXPECT_EQ(calls, 0);
}

TEST(KindOf, ANewImplementationOfTheRootsMethodReachesEveryReceiverUntilRestored) {
    Method root = class_getInstanceMethod(NSObject::class_(), NYX_SEL("isKindOfClass:"));
    ASSERT_NE(root, nullptr);
    static int calls = 0;
    // Static for the same reason as the counter: the replacement is a captureless lambda and can
    // reach nothing local.
    static IMP original = nullptr;
    auto counting = +[](objc_object* self, SEL sel, Class cls) -> bool {
        ++calls;
        // Passes the question on to the saved implementation, so the answers stay correct while
        // each call is counted.
        return reinterpret_cast<bool (*)(objc_object*, SEL, Class)>(original)(self, sel, cls);
    };
    // This changes NSObject's own method for the whole program, so it must be put back before the
    // test ends.
    original = method_setImplementation(root, reinterpret_cast<IMP>(counting));
    Ref<Dog> dog = objc_new<Dog>(Dog::class_());
    // Answers and count are only stored while the replacement is in place and are checked after
    // the restore, so the checks run with the original method back.
    const bool instanceAnswer = dog->isKindOfClass(Animal::class_());
    // A class object's chain runs through the metaclasses to the root class.
    objc_object* dogClass = Dog::class_();
    const bool classAnswer = objc_opt_isKindOfClass(dogClass, NSObject::class_());
    const int callsWhileReplaced = calls;
    method_setImplementation(root, original);
    EXPECT_TRUE(instanceAnswer);
    EXPECT_TRUE(classAnswer);
    // One call from the instance and one from the class object: both must go through the replaced
    // method.
    EXPECT_EQ(callsWhileReplaced, 2);

    // With the original back, the short way must be in use again, also after a new class has been
    // made: no question below may reach the counting function.
    calls = 0;
    EXPECT_TRUE(dog->isKindOfClass(Animal::class_()));
    Class puppy = objc_allocateClassPair(Dog::class_(), "TestKindOfPuppy");
    objc_registerClassPair(puppy);
    EXPECT_FALSE(dog->isKindOfClass(puppy));
    // A class object is an instance of its metaclass, so Animal's metaclass is among its ancestors
    // while Animal itself, checked next, is not.
    EXPECT_TRUE(objc_opt_isKindOfClass(dogClass, object_getClass(Animal::class_())));
    EXPECT_FALSE(objc_opt_isKindOfClass(dogClass, Animal::class_()));
    EXPECT_FALSE(dog->isKindOfClass(nullptr));
    EXPECT_EQ(calls, 0);
}

// Kind-of tests read each class's display of ancestors up to its depth and
// walk the superclasses past it: over a chain deeper than the display, with
// a branch off its middle, every class against every other answers as the
// superclass walk does, for instances and for class objects.
TEST(KindOf, ChainsDeeperThanTheDisplayAgreeWithTheSuperclassWalk) {
    // The vector grows to 24 classes, each one from the third on a subclass of the one before it,
    // so for them the index tells the position in the chain.
    std::vector<Class> classes{NSObject::class_(), Animal::class_()};
    while (classes.size() < 24) {
        Class c = objc_allocateClassPair(classes.back(),
                                         "TestKindOfDepth" + std::to_string(classes.size()));
        objc_registerClassPair(c);
        classes.push_back(c);
    }
    // Branches are appended behind the chain, so classes[depth] still names a chain member while
    // the loop adds to the vector. They share ancestors with the chain but are not on it, so a
    // test that compared depth alone would go wrong.
    for (size_t depth : {size_t{9}, size_t{15}, size_t{16}, size_t{20}}) {
        Class c =
            objc_allocateClassPair(classes[depth], "TestKindOfBranch" + std::to_string(depth));
        objc_registerClassPair(c);
        classes.push_back(c);
    }
    // The reference answer, built from class_getSuperclass alone. The class itself is compared
    // before the first step up, so every class is a kind of itself.
    auto walk = [](Class c, Class cls) {
        for (; c; c = class_getSuperclass(c)) {
            if (c == cls) {
                return true;
            }
        }
        return false;
    };
    for (Class cls : classes) {
        Ref<NSObject> obj = objc_new(cls);
        for (Class other : classes) {
            // Metaclasses are targets too: an instance of any of these classes must say no to
            // them, while class objects must say yes to those of their own ancestors.
            for (Class target : {other, object_getClass(other)}) {
                const bool expected = walk(cls, target);
                EXPECT_EQ(objc_opt_isKindOfClass(obj.get(), target), expected)
                    << class_getName(cls) << " / " << class_getName(target);
                EXPECT_EQ(object_isKindOfClass(obj.get(), target), expected)
                    << class_getName(cls) << " / " << class_getName(target);
                // For a class object the walk starts at its metaclass. It ends at NSObject, which
                // the root metaclass inherits from, so NSObject is a valid yes here.
                EXPECT_EQ(objc_opt_isKindOfClass(cls, target), walk(object_getClass(cls), target))
                    << "class " << class_getName(cls) << " / " << class_getName(target);
            }
        }
        EXPECT_FALSE(objc_opt_isKindOfClass(obj.get(), nullptr));
    }
}

// --- Instance variables ------------------------------------------------------

TEST(Ivars, FoundByNameThroughSuperclasses) {
    // The search goes up the superclasses but not down: Dog finds the variable, while NSObject
    // below does not.
    Ivar legs = class_getInstanceVariable(Dog::class_(), "_legs");
    ASSERT_NE(legs, nullptr);
    EXPECT_STREQ(ivar_getName(legs), "_legs");
    EXPECT_STREQ(ivar_getTypeEncoding(legs), "i");
    EXPECT_STREQ(ivar_getTypeEncoding(class_getInstanceVariable(Dog::class_(), "_name")), "@");
    EXPECT_EQ(class_getInstanceVariable(Dog::class_(), "_missing"), nullptr);
    EXPECT_EQ(class_getInstanceVariable(NSObject::class_(), "_legs"), nullptr);
}

// Setting an object variable takes a reference to the new value and gives back the one to the old:
// ball goes from 1 to 2 and returns to 1 when bone replaces it.
TEST(Ivars, ObjectValuesAreRetainedAndReleased) {
    Ref<Dog> dog = makeDog();
    Ivar toy = class_getInstanceVariable(Dog::class_(), "_toy");
    Ref<NSObject> ball = objc_new(NSObject::class_());
    Ref<NSObject> bone = objc_new(NSObject::class_());
    object_setIvar(dog, toy, ball);
    EXPECT_EQ(object_getIvar(dog, toy), ball.get());
    EXPECT_EQ(ball->retainCount(), 2u);
    object_setIvar(dog, toy, bone);
    EXPECT_EQ(ball->retainCount(), 1u);
    EXPECT_EQ(bone->retainCount(), 2u);
    object_setIvar(dog, toy, bone); // the same value again
    // Storing the value already held must balance out, one reference taken and one given back, so
    // the count stays 2.
    EXPECT_EQ(bone->retainCount(), 2u);
    // Storing nil only releases, which leaves the test's own reference as the last one.
    object_setIvar(dog, toy, nullptr);
    EXPECT_EQ(bone->retainCount(), 1u);
}

TEST(Ivars, TypedScalars) {
    Ref<Dog> dog = makeDog();
    Ivar legs = class_getInstanceVariable(Dog::class_(), "_legs");
    Ivar weight = class_getInstanceVariable(Dog::class_(), "_weight");
    EXPECT_EQ(object_getIvarValue<int>(dog, legs), 4);
    // Written through the variable and read back through the method, which shows that both use the
    // same storage.
    object_setIvarValue<int>(dog, legs, 3);
    EXPECT_EQ(dog->legs(), 3);
    EXPECT_DOUBLE_EQ(object_getIvarValue<double>(dog, weight), 12.5);
    // The type asked for is checked against the variable's encoding, so reading the int as a
    // double raises and names the variable instead of returning misread bytes.
    auto [name, reason] = raised([&] { object_getIvarValue<double>(dog, legs); });
    EXPECT_EQ(name, "NSInvalidArgumentException");
    EXPECT_NE(reason.find("_legs"), std::string::npos);
}

// The offset leads to the variable in the object's own storage: the member
// the compiler places, read as the platform reads it, borrowed.
TEST(Ivars, AnOffsetLeadsToTheVariableInTheObject) {
    Ref<Dog> dog = makeDog(); // the variables are Animal's, the object a subclass's
    dog->toy_ = objc_new(NSObject::class_());
    // Offsets count from the objc_object part. The pointer is converted to that type first because
    // a C++ base need not start at the same address as the derived object.
    char* base = reinterpret_cast<char*>(static_cast<objc_object*>(dog.get()));
    const auto offsetOf = [](const char* name) {
        return ivar_getOffset(class_getInstanceVariable(Dog::class_(), name));
    };
    EXPECT_EQ(base + offsetOf("_toy"), reinterpret_cast<char*>(&dog->toy_));
    EXPECT_EQ(base + offsetOf("_legs"), reinterpret_cast<char*>(&dog->legs_));
    EXPECT_EQ(base + offsetOf("_weight"), reinterpret_cast<char*>(&dog->weight_));
    const uint32_t before = dog->toy_->retainCount();
    // Reads the Ref's storage as a bare pointer, which takes no reference; the object is only
    // valid as long as the dog keeps it.
    id toy = *reinterpret_cast<id*>(base + offsetOf("_toy"));
    EXPECT_EQ(toy, dog->toy_.get());
    EXPECT_EQ(toy->retainCount(), before) << "read borrowed";
    EXPECT_EQ(*reinterpret_cast<id*>(base + offsetOf("_name")), nullptr) << "unset";
    // A null variable answers 0 and does not crash, so a caller must test the Ivar itself before
    // using the offset.
    EXPECT_EQ(ivar_getOffset(nullptr), 0);
    EXPECT_NE(offsetOf("_legs"), offsetOf("_toy"));
}

TEST(Ivars, MisusedReadsAreHarmless) {
    Ivar toy = class_getInstanceVariable(Dog::class_(), "_toy");
    Ivar legs = class_getInstanceVariable(Dog::class_(), "_legs");
    Ref<NSObject> plain = objc_new(NSObject::class_());
    // A plain NSObject has no _toy, so following the offset would read outside it; the class
    // mismatch has to be noticed before any access.
    EXPECT_EQ(object_getIvar(plain, toy), nullptr) << "object of another class";
    object_setIvar(plain, toy, plain); // ignored
    EXPECT_EQ(plain->retainCount(), 1u);
    // _legs holds the number 4, which must not be taken for a pointer: the encoding says scalar,
    // so the answer is nil.
    EXPECT_EQ(object_getIvar(makeDog(), legs), nullptr) << "scalar read as object";
    EXPECT_EQ(object_getIvar(nullptr, toy), nullptr);
}

} // namespace
