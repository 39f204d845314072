// A small class family for runtime tests: Animal (native), Dog (a native
// subclass that overrides -speak), and instance counting to check lifetimes.
#pragma once

#include "foundation/NSString.h"
#include "objc/Class.h"

#include <atomic>

namespace testing_classes {

// Raised by Animal's constructor and lowered by its destructor, so a Dog counts as well.
inline std::atomic<int> liveAnimals{0};

class Animal : public NSObject {
public:
    static Class class_();

    // These calls go through message dispatch instead of naming the functions below, so a
    // subclass's override is honoured: speak() on a Dog answers "woof", on a plain Animal "...".
    int legs() { return send<int>(this, NYX_SEL("legs")); }
    Ref<NSString> speak() { return send<Ref<NSString>>(this, NYX_SEL("speak")); }
    double scaled(double factor) { return send<double>(this, NYX_SEL("scaled:"), factor); }
    static Ref<NSString> kingdom() { return send<Ref<NSString>>(class_(), NYX_SEL("kingdom")); }

    // With the starting weight below, scaled(2) answers 25.
    int legs_ = 4;
    double weight_ = 12.5;
    bool tame_ = true;
    Ref<NSString> name_;
    Ref<NSObject> toy_;

protected:
    // Protected, with the builder as a friend, so test code gets instances from makeAnimal() and
    // not from a plain declaration.
    Animal() { ++liveAnimals; }
    ~Animal() override { --liveAnimals; }
    friend class ClassBuilder<Animal>;
};

class Dog : public Animal {
public:
    static Class class_();

protected:
    Dog() = default;
    friend class ClassBuilder<Dog>;
};

// Implementations take the receiver and the selector first, then the message's own arguments.
inline int animalLegs(Animal* self, SEL) {
    return self->legs_;
}
inline Ref<NSString> animalSpeak(Animal*, SEL) {
    return NSString::make("...");
}
inline double animalScaled(Animal* self, SEL, double f) {
    return self->weight_ * f;
}
inline Ref<NSString> animalKingdom(objc_object*, SEL) {
    return NSString::make("animalia");
}
inline Ref<NSString> animalName(Animal* self, SEL) {
    return self->name_;
}
inline Ref<NSString> dogSpeak(Dog*, SEL) {
    return NSString::make("woof");
}

inline Class Animal::class_() {
    // A function-local static is initialised once, even when threads race to the first call, so
    // the class is registered a single time and later calls answer the same Class.
    static const Class cls = ClassBuilder<Animal>("TestAnimal", NSObject::class_())
                                 .method("legs", &animalLegs)
                                 .method("speak", &animalSpeak)
                                 .method("scaled:", &animalScaled)
                                 .classMethod("kingdom", &animalKingdom)
                                 .ivar<&Animal::legs_>("_legs")
                                 .ivar<&Animal::weight_>("_weight")
                                 .ivar<&Animal::tame_>("_tame")
                                 .ivar<&Animal::name_>("_name")
                                 .ivar<&Animal::toy_>("_toy")
                                 .build();
    return cls;
}

inline Class Dog::class_() {
    // Asking for Animal's class here builds the superclass first if nothing has yet. Just speak is
    // registered anew, so legs sent to a Dog runs animalLegs and answers 4.
    static const Class cls =
        ClassBuilder<Dog>("TestDog", Animal::class_()).method("speak", &dogSpeak).build();
    return cls;
}

inline Ref<Animal> makeAnimal() {
    return objc_new<Animal>(Animal::class_());
}
inline Ref<Dog> makeDog() {
    return objc_new<Dog>(Dog::class_());
}

// A null Ref reads as "(nil)", so a comparison can show it without dereferencing null.
inline std::string text(const Ref<NSString>& s) {
    return s ? s->text() : std::string("(nil)");
}

} // namespace testing_classes
