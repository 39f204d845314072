// Key-value coding: accessor methods first, then instance variables, in
// Foundation's order; scalars boxed; unknown keys raise.
#include "../support/TestClasses.h"
#include "foundation/NSKeyValueCoding.h"
#include "foundation/NSNumber.h"
#include "objc/NSException.h"

#include <gtest/gtest.h>

using namespace testing_classes;

namespace {

Ref<NSString> constant(const char* s) {
    return NSString::make(s);
}

TEST(KeyValueCoding, InstanceVariablesWhenNoAccessor) {
    Ref<Dog> dog = makeDog();
    dog->name_ = NSString::make("Rex");
    Ref<objc_object> name = valueForKey(dog, "name"); // finds _name
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(static_cast<NSString*>(name.get())->text(), "Rex");
    Ref<objc_object> weight = valueForKey(dog, "weight");
    ASSERT_TRUE(object_isKindOfClass(weight, NSNumber::class_()));
    EXPECT_DOUBLE_EQ(static_cast<NSNumber*>(weight.get())->doubleValue(), 12.5);
    Ref<objc_object> tame = valueForKey(dog, "tame");
    EXPECT_TRUE(static_cast<NSNumber*>(tame.get())->boolValue());
}

TEST(KeyValueCoding, AccessorBeforeInstanceVariable) {
    Ref<Dog> dog = makeDog();
    dog->legs_ = 3;
    // "legs" is both a method and (as _legs) a variable: the method answers.
    Class cls = objc_allocateClassPair(Dog::class_(), "TestKvcAccessor");
    objc_registerClassPair(cls);
    class_addMethod(
        cls, NYX_SEL("legs"), +[](Animal*, SEL) -> int { return 9; });
    Ref<Animal> odd = objc_new<Animal>(cls);
    EXPECT_EQ(static_cast<NSNumber*>(valueForKey(odd, "legs").get())->intValue(), 9);
    EXPECT_EQ(static_cast<NSNumber*>(valueForKey(dog, "legs").get())->intValue(), 3);
}

TEST(KeyValueCoding, SearchOrderOfAccessors) {
    Class cls = objc_allocateClassPair(Animal::class_(), "TestKvcOrder");
    objc_registerClassPair(cls);
    class_addMethod(
        cls, NYX_SEL("_colour"), +[](Animal*, SEL) { return constant("_colour"); });
    Ref<Animal> obj = objc_new<Animal>(cls);
    auto answer = [&] { return static_cast<NSString*>(valueForKey(obj, "colour").get())->text(); };
    EXPECT_EQ(answer(), "_colour");
    class_addMethod(
        cls, NYX_SEL("isColour"), +[](Animal*, SEL) { return constant("isColour"); });
    EXPECT_EQ(answer(), "isColour");
    class_addMethod(
        cls, NYX_SEL("colour"), +[](Animal*, SEL) { return constant("colour"); });
    EXPECT_EQ(answer(), "colour");
    class_addMethod(
        cls, NYX_SEL("getColour"), +[](Animal*, SEL) { return constant("getColour"); });
    EXPECT_EQ(answer(), "getColour");
}

TEST(KeyValueCoding, UnknownKeyRaises) {
    Ref<Dog> dog = makeDog();
    try {
        valueForKey(dog, "wings");
        FAIL() << "no exception";
    } catch (const NSExceptionThrown& e) {
        EXPECT_EQ(e.name(), "NSUndefinedKeyException");
        EXPECT_NE(e.reason().find("wings"), std::string::npos) << e.reason();
    }
    EXPECT_EQ(valueForKey(nullptr, "wings"), nullptr) << "nil answers nil";
}

} // namespace
