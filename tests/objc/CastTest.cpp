// objc_cast in its three forms (borrowed, a new reference, the same
// reference moved), staticRefCast, and NoDestructor.
#include "../support/TestClasses.h"
#include "objc/NoDestructor.h"

#include <gtest/gtest.h>

using namespace testing_classes;

namespace {

// The cast from a raw pointer decides by the object's run-time class and hands back the same
// address or null, leaving ownership with the caller's Ref.
TEST(ObjcCast, BorrowedAnswersTheObjectOnlyForItsClassAndSubclasses) {
    Ref<Dog> dog = makeDog();
    Ref<Animal> animal = makeAnimal();
    // Widened to the root type first, so that the cast has to look at the object and cannot rely
    // on the static type.
    objc_object* dogObject = dog.get();
    EXPECT_EQ(objc_cast<Animal>(dogObject), dog.get());
    EXPECT_EQ(objc_cast<Dog>(dogObject), dog.get());
    EXPECT_EQ(objc_cast<Dog>(static_cast<objc_object*>(animal.get())), nullptr);
    EXPECT_EQ(objc_cast<NSString>(dogObject), nullptr);
    EXPECT_EQ(objc_cast<Dog>(static_cast<objc_object*>(nullptr)), nullptr);
    EXPECT_EQ(dog->retainCount(), 1u) << "a borrowed cast takes no reference";
}

TEST(ObjcCast, FromAConstRefTakesANewReference) {
    Ref<objc_object> object = makeDog();
    Ref<Animal> animal = objc_cast<Animal>(object);
    ASSERT_EQ(animal.get(), object.get());
    // One reference is held by the source and one by the result, which makes 2.
    EXPECT_EQ(object->retainCount(), 2u);
    EXPECT_EQ(objc_cast<NSString>(object), nullptr);
    EXPECT_EQ(object->retainCount(), 2u) << "a failed cast takes none";
}

// A cast that copied instead of moving would leave the source holding its
// reference, and one that adopted without taking it over would count one too
// many or too few.
TEST(ObjcCast, FromAnRvalueMovesTheReference) {
    Ref<objc_object> object = makeDog();
    // Kept aside because the source is empty after a successful move and could no longer be
    // compared.
    objc_object* raw = object.get();
    Ref<Dog> dog = objc_cast<Dog>(std::move(object));
    EXPECT_EQ(dog.get(), raw);
    EXPECT_EQ(object, nullptr) << "the source gave its reference up";
    EXPECT_EQ(dog->retainCount(), 1u) << "no reference was added";
}

// The source may be emptied only once the class test has passed; otherwise a failed cast would
// drop the caller's object.
TEST(ObjcCast, FailedRvalueCastLeavesTheSourceItsReference) {
    Ref<objc_object> object = makeAnimal();
    objc_object* raw = object.get();
    Ref<Dog> dog = objc_cast<Dog>(std::move(object));
    EXPECT_EQ(dog, nullptr);
    EXPECT_EQ(object.get(), raw);
    EXPECT_EQ(raw->retainCount(), 1u);
    EXPECT_EQ(objc_cast<Dog>(Ref<objc_object>()), nullptr) << "nil casts to nil";
}

TEST(ObjcCast, MovedCastKeepsTheObjectAliveUntilTheLastOwner) {
    const int before = liveAnimals;
    {
        // The dog is made, widened and cast as temporaries, so a single reference is handed along
        // all the way and the count stays 1.
        Ref<Animal> animal = objc_cast<Animal>(Ref<objc_object>(makeDog()));
        EXPECT_EQ(liveAnimals, before + 1);
        EXPECT_EQ(animal->retainCount(), 1u);
    }
    EXPECT_EQ(liveAnimals, before) << "the one reference was released with the result";
}

// There is no class check here, so the caller must already know the class, as this test does from
// having created the instance itself.
TEST(StaticRefCast, MovesWithoutATest) {
    Ref<objc_object> object = class_createInstance(Dog::class_());
    objc_object* raw = object.get();
    Ref<Dog> dog = staticRefCast<Dog>(std::move(object));
    EXPECT_EQ(dog.get(), raw);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(dog->retainCount(), 1u);
}

// Counts constructions and destructions in statics, so the numbers can still be read after an
// instance's scope has ended.
struct Counted {
    explicit Counted(int v) : value(v) { ++constructed; }
    ~Counted() { ++destroyed; }
    int value;
    static inline int constructed = 0;
    static inline int destroyed = 0;
};

TEST(NoDestructor, BuildsInPlaceAndNeverDestroys) {
    // The counters are shared by the whole process, so they start from zero here to make the exact
    // numbers below hold.
    Counted::constructed = 0;
    Counted::destroyed = 0;
    {
        NoDestructor<Counted> kept(7);
        EXPECT_EQ(Counted::constructed, 1);
        // The value is reached through all three accessors, and a write through one must be seen
        // by the next.
        EXPECT_EQ(kept->value, 7);
        (*kept).value = 8;
        EXPECT_EQ(kept.get()->value, 8);
        // Together the two bounds place the address within the wrapper's own bytes, from &kept up
        // to but not including &kept + sizeof kept.
        EXPECT_GE(reinterpret_cast<uintptr_t>(kept.get()), reinterpret_cast<uintptr_t>(&kept));
        EXPECT_LT(reinterpret_cast<uintptr_t>(kept.get()),
                  reinterpret_cast<uintptr_t>(&kept) + sizeof kept)
            << "the value lives inside, not on the heap";
    }
    EXPECT_EQ(Counted::destroyed, 0);
}

TEST(NoDestructor, KeepsAnObjectsReference) {
    Ref<Dog> dog = makeDog();
    {
        // Copying the Ref in takes a second reference, which the end of the scope does not give
        // back.
        NoDestructor<Ref<Dog>> kept(dog);
        EXPECT_EQ(dog->retainCount(), 2u);
    }
    EXPECT_EQ(dog->retainCount(), 2u) << "never released";
    dog->release(); // give back the reference the test made NoDestructor keep
}

// The wrapper must be as strictly aligned as its value, or building the value in place would be
// undefined behaviour.
static_assert(alignof(NoDestructor<long double>) == alignof(long double));

} // namespace
