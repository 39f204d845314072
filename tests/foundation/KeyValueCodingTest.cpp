// Key-value coding: accessor methods first, then instance variables, in
// Foundation's order; scalars boxed; unknown keys raise.
#include "../support/CaseNames.h"
#include "../support/RaisedName.h"
#include "../support/TestClasses.h"
#include "foundation/NSKeyValueCoding.h"
#include "foundation/NSNumber.h"
#include "objc/NSException.h"

#include <functional>
#include <gtest/gtest.h>

using namespace testing_classes;

namespace {

using testsupport::raisedName;

// The value for a key as text or as a number; a value of another class
// reads as a text that no test expects.
std::string stringForKey(objc_object* obj, const char* key) {
    // objc_cast gives null for a value of another class, so a wrong class shows up as a failed
    // text comparison and not as a null dereference.
    Ref<NSString> s = objc_cast<NSString>(valueForKey(obj, key));
    return s ? s->text() : "(not a string)";
}

// Callers chain ->intValue() or ->doubleValue() straight onto the result, so a number has to stand
// in for null when the value is of another class.
Ref<NSNumber> numberForKey(objc_object* obj, const char* key) {
    Ref<NSNumber> n = objc_cast<NSNumber>(valueForKey(obj, key));
    return n ? n : NSNumber::numberWithDouble(-1e300);
}

// Getters that return this have Ref<NSString> as their return type, so they hand over a reference.
// ABorrowedAccessorsObjectComesBackOwned covers the other kind, which returns a raw pointer.
Ref<NSString> constant(const char* s) {
    return NSString::make(s);
}

TEST(KeyValueCoding, InstanceVariablesWhenNoAccessor) {
    Ref<Dog> dog = makeDog();
    dog->name_ = NSString::make("Rex");
    EXPECT_EQ(stringForKey(dog, "name"), "Rex"); // finds _name
    // The test sets neither weight nor tame: 12.5 and true are what a dog from makeDog() starts
    // with, and both must come back boxed as NSNumber.
    EXPECT_DOUBLE_EQ(numberForKey(dog, "weight")->doubleValue(), 12.5);
    EXPECT_TRUE(numberForKey(dog, "tame")->boolValue());
}

TEST(KeyValueCoding, AccessorBeforeInstanceVariable) {
    Ref<Dog> dog = makeDog();
    dog->legs_ = 3;
    // "legs" is both a method and (as _legs) a variable: the method answers.
    Class cls = objc_allocateClassPair(Dog::class_(), "TestKvcAccessor");
    objc_registerClassPair(cls);
    // The unary plus turns the captureless lambda into a plain function pointer. No type string is
    // passed, so the method's encoding has to follow from that pointer's signature, here an int
    // result.
    class_addMethod(
        cls, NYX_SEL("legs"), +[](Animal*, SEL) -> int { return 9; });
    Ref<Animal> odd = objc_new<Animal>(cls);
    EXPECT_EQ(numberForKey(odd, "legs")->intValue(), 9);
    // The method was added to a subclass, so it does not reach the dog's own class and the dog
    // still answers the 3 stored above.
    EXPECT_EQ(numberForKey(dog, "legs")->intValue(), 3);
}

// Adds the accessors from the weakest to the strongest, so each new one has to win over those
// already there: getColour, then colour, then isColour, then _colour.
TEST(KeyValueCoding, SearchOrderOfAccessors) {
    Class cls = objc_allocateClassPair(Animal::class_(), "TestKvcOrder");
    objc_registerClassPair(cls);
    class_addMethod(
        cls, NYX_SEL("_colour"), +[](Animal*, SEL) { return constant("_colour"); });
    Ref<Animal> obj = objc_new<Animal>(cls);
    // Asks the same object again after each added method, so an answer remembered from an earlier
    // lookup on this class would fail the next expectation.
    auto answer = [&] { return stringForKey(obj, "colour"); };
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

// A getter of a stored object answers it borrowed; the value for its key is
// a reference of the caller's own, which outlives the getter's owner.
TEST(KeyValueCoding, ABorrowedAccessorsObjectComesBackOwned) {
    Class cls = objc_allocateClassPair(Animal::class_(), "TestKvcBorrowed");
    objc_registerClassPair(cls);
    // Static because a lambda that becomes a plain function pointer cannot capture a local; the
    // getter below reaches the string through this variable.
    static Ref<NSString> kept;
    kept = constant("kept");
    class_addMethod(
        cls, NYX_SEL("label"), +[](Animal*, SEL) -> NSString* { return kept.get(); });
    // Pins what the rest of the test rests on: the raw pointer result is encoded as r@, followed
    // by @ for self and : for the selector. If this differed, the counts below would prove
    // nothing, hence ASSERT.
    ASSERT_STREQ(method_getTypeEncoding(class_getInstanceMethod(cls, NYX_SEL("label"))), "r@@:");
    Ref<Animal> obj = objc_new<Animal>(cls);
    // Taken just before the lookup, so that the difference checked below is exactly the one
    // reference held by value.
    const uint32_t before = kept->retainCount();
    Ref<objc_object> value = valueForKey(obj, "label");
    EXPECT_EQ(value.get(), kept.get());
    EXPECT_EQ(kept->retainCount(), before + 1);
    // Drops the getter's own reference. From here value alone keeps the string alive, so the next
    // line would read a dead object if valueForKey had passed the borrowed pointer on without
    // retaining it.
    kept = nullptr;
    EXPECT_EQ(objc_cast<NSString>(value.get())->text(), "kept");
}

TEST(KeyValueCoding, UnknownKeyRaises) {
    Ref<Dog> dog = makeDog();
    // Caught by hand because the reason is checked as well as the name. FAIL() records the failure
    // and returns from the test; it is reached when no exception was raised.
    try {
        valueForKey(dog, "wings");
        FAIL() << "no exception";
    } catch (const NSExceptionThrown& e) {
        EXPECT_EQ(e.name(), "NSUndefinedKeyException");
        EXPECT_NE(e.reason().find("wings"), std::string::npos) << e.reason();
    }
    EXPECT_EQ(valueForKey(nullptr, "wings"), nullptr) << "nil answers nil";
}

// --- setValue:forKey: --------------------------------------------------------

namespace setting {

using testsupport::caseName;
using testsupport::PrintTo;

// A record whose variables are registered per test under the names a case
// needs, so that every step of the search can be present or absent.
class Record : public NSObject {
public:
    static Class class_();

    // One int for each entry of kVariableNames, at the same index. class_() does not register
    // them, so they have no key until makeRecord() names some of them in a subclass.
    int slots_[4] = {0, 0, 0, 0};
    // Empty means that no setter has run; receiver() and the tests below rely on this to tell a
    // setter from a direct store.
    std::string setterCalled_;
    int setterValue_ = 0;

    bool flag_ = false;
    int count_ = 0;
    long long big_ = 0;
    float scale_ = 0;
    double ratio_ = 0;
    Ref<NSObject> object_;

protected:
    // Not public, so the tests get their records from objc_new with a class, which is also what
    // lets them choose a run-time subclass.
    Record() = default;
    friend class ClassBuilder<Record>;
};

inline Class Record::class_() {
    // Static, so the class is built once and its name registered once, however many tests ask for
    // it. "flag" has no underscore while the others do, so the table of scalars goes through both
    // spellings of a variable. The slots and the setter's records stay unregistered and cannot be
    // found by key.
    static const Class cls = ClassBuilder<Record>("TestKvcRecord", NSObject::class_())
                                 .ivar<&Record::flag_>("flag")
                                 .ivar<&Record::count_>("_count")
                                 .ivar<&Record::big_>("_big")
                                 .ivar<&Record::scale_>("_scale")
                                 .ivar<&Record::ratio_>("_ratio")
                                 .ivar<&Record::object_>("_object")
                                 .build();
    return cls;
}

// Where each of Record's four slots lies in the object.
ptrdiff_t slotOffset(int slot) {
    // With a 4-byte int, slot 2 lies 8 bytes after the start of slots_.
    return objc::memberOffset<&Record::slots_>() + slot * static_cast<ptrdiff_t>(sizeof(int));
}
// The order is the search order under test, and the index ties three things together:
// SearchCase::variables[i], slots_[i] and the name here. Reordering one without the others makes
// the table check the wrong variable.
const char* const kVariableNames[] = {"_mode", "_isMode", "mode", "isMode"};

// The cast holds because the setters that call this are added to subclasses of Record and to no
// other class. It leaves slots_ alone, so a setter's work cannot be mistaken for a direct store.
void recordSetter(objc_object* self, const char* name, int value) {
    static_cast<Record*>(self)->setterCalled_ = name;
    static_cast<Record*>(self)->setterValue_ = value;
}
// The int parameter makes this a scalar setter: setValueForKey has to unbox the number before the
// call.
void setModeImp(Record* self, SEL, int value) {
    recordSetter(self, "setMode:", value);
}
void underscoreSetModeImp(Record* self, SEL, int value) {
    recordSetter(self, "_setMode:", value);
}
// Takes a plain objc_object because it is added to a metaclass, where self is the class and not a
// Record.
bool noDirectAccessImp(objc_object*, SEL) {
    return false;
}

struct SearchCase {
    // Names the test and also ends the run-time class's name in makeRecord(), so it must be unique
    // in the table.
    const char* name;
    bool setter;           // has setMode:
    bool underscoreSetter; // has _setMode:
    bool variables[4];     // has each of kVariableNames
    bool directAccess;     // +accessInstanceVariablesDirectly
    std::string found;     // the setter or variable that receives the value, or "undefined"
};

class SetValueSearch : public testing::TestWithParam<SearchCase> {
protected:
    // A run-time subclass of Record with exactly the case's methods and variables.
    Ref<Record> makeRecord(const SearchCase& c) {
        // A class name can be taken once per process, so the case's name is made part of it.
        Class cls = objc_allocateClassPair(Record::class_(), std::string("TestKvcSearch") + c.name);
        if (c.setter) {
            class_addMethod(cls, NYX_SEL("setMode:"), &setModeImp);
        }
        if (c.underscoreSetter) {
            class_addMethod(cls, NYX_SEL("_setMode:"), &underscoreSetModeImp);
        }
        for (int i = 0; i < 4; ++i) {
            if (c.variables[i]) {
                // Gives a name to an int that the C++ object already holds, with "i" as its type
                // encoding. If just variables[1] is set, for example, the class gains _isMode,
                // which lies at slots_[1]. This is done before the class is registered, as its
                // variables are part of its layout.
                class_addNativeIvar(cls, kVariableNames[i], "i", slotOffset(i));
            }
        }
        if (!c.directAccess) {
            // object_getClass of a class is its metaclass, so this adds a class method. Added to
            // cls itself, it would be an instance method and would not override
            // +accessInstanceVariablesDirectly.
            class_addMethod(object_getClass(cls), NYX_SEL("accessInstanceVariablesDirectly"),
                            &noDirectAccessImp);
        }
        objc_registerClassPair(cls);
        return objc_new<Record>(cls);
    }

    // Which setter or variable holds the value now.
    static std::string receiver(Record* r, int value) {
        // A setter that ran settles the answer, and its value is checked too, so a call with a
        // badly unboxed argument reads as "wrong value" and matches no row.
        if (!r->setterCalled_.empty()) {
            return r->setterValue_ == value ? r->setterCalled_ : "wrong value";
        }
        // The slots start at 0, so the value searched for must not be 0; otherwise an untouched
        // slot would look like the receiver.
        for (int i = 0; i < 4; ++i) {
            if (r->slots_[i] == value) {
                return kVariableNames[i];
            }
        }
        return "nothing";
    }
};

TEST_P(SetValueSearch, FindsTheFirstStepPresent) {
    const SearchCase& c = GetParam();
    Ref<Record> record = makeRecord(c);
    std::string found;
    try {
        setValueForKey(record, NSNumber::numberWithInt(5), "mode");
        found = receiver(record.get(), 5);
    } catch (const NSExceptionThrown& e) {
        EXPECT_EQ(e.name(), "NSUndefinedKeyException");
        // Turns the exception into the word the table uses, so rows that raise and rows that store
        // go through the same comparison.
        found = "undefined";
    }
    EXPECT_EQ(found, c.found);
}

// The rows take away the steps of the search one by one. In UnderscoreIsVariableSecond there is no
// setter and no _mode, so 5 lands in slots_[1] and receiver() answers "_isMode". The two
// NoDirectAccess rows show that refusing direct access rules out the variables but leaves
// _setMode: in use.
const SearchCase kSearchCases[] = {
    {"SetterBeforeEverything", true, true, {true, true, true, true}, true, "setMode:"},
    {"SetterBeforeUnderscoreVariable", true, false, {true, false, false, false}, true, "setMode:"},
    {"UnderscoreSetterSecond", false, true, {true, true, true, true}, true, "_setMode:"},
    {"UnderscoreVariableFirstOfVariables", false, false, {true, true, true, true}, true, "_mode"},
    {"UnderscoreIsVariableSecond", false, false, {false, true, true, true}, true, "_isMode"},
    {"PlainVariableThird", false, false, {false, false, true, true}, true, "mode"},
    {"IsVariableLast", false, false, {false, false, false, true}, true, "isMode"},
    {"NoDirectAccessSkipsVariables", false, false, {true, true, true, true}, false, "undefined"},
    {"NoDirectAccessKeepsSetters", false, true, {true, true, true, true}, false, "_setMode:"},
    {"NothingIsUndefined", false, false, {false, false, false, false}, true, "undefined"},
};

INSTANTIATE_TEST_SUITE_P(Table, SetValueSearch, testing::ValuesIn(kSearchCases),
                         caseName<SearchCase>);

// Scalars take the value's -boolValue, -intValue, -longLongValue or
// -doubleValue, as Foundation asks for them; a string answers those too.
struct ScalarCase {
    const char* name;
    const char* key;
    // A function and not an object, because the table is a static: the value is made when the test
    // runs, not while the program's statics are initialised.
    std::function<Ref<objc_object>()> value;
    std::function<bool(Record*)> stored;
};

// Setters of each scalar type that store into the same members as the
// variables, and say that they ran.
template <auto Member, class V>
void storeThroughSetter(Record* self, SEL cmd, V value) {
    // V is the member's own type in each use below, so the method's signature asks for the same
    // conversion as the variable. The name comes from the selector really sent.
    self->*Member = value;
    self->setterCalled_ = sel_getName(cmd);
}

Class recordWithScalarSetters() {
    // The parameterised test asks for this class once per row, but its name can be registered only
    // once. The subclass inherits Record's variables, so a setter and a variable exist for the
    // same key and the setter has to win.
    static const Class cls = [] {
        Class c = objc_allocateClassPair(Record::class_(), "TestKvcScalarSetters");
        class_addMethod(c, NYX_SEL("setFlag:"), &storeThroughSetter<&Record::flag_, bool>);
        class_addMethod(c, NYX_SEL("setCount:"), &storeThroughSetter<&Record::count_, int>);
        class_addMethod(c, NYX_SEL("setBig:"), &storeThroughSetter<&Record::big_, long long>);
        class_addMethod(c, NYX_SEL("setScale:"), &storeThroughSetter<&Record::scale_, float>);
        class_addMethod(c, NYX_SEL("setRatio:"), &storeThroughSetter<&Record::ratio_, double>);
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

class SetScalar : public testing::TestWithParam<ScalarCase> {};

TEST_P(SetScalar, IntoTheVariable) {
    const ScalarCase& c = GetParam();
    // Record itself has no set methods, so the search has to end at the variable.
    Ref<Record> record = objc_new<Record>(Record::class_());
    // The reference returned by c.value() lives until the end of the full expression, so the raw
    // pointer stays valid for the whole call.
    setValueForKey(record, c.value().get(), c.key);
    EXPECT_TRUE(c.stored(record.get()));
}

TEST_P(SetScalar, ThroughASetterOfTheScalarType) {
    const ScalarCase& c = GetParam();
    Ref<Record> record = objc_new<Record>(recordWithScalarSetters());
    setValueForKey(record, c.value().get(), c.key);
    EXPECT_NE(record->setterCalled_, "") << "the setter comes before the variable";
    EXPECT_TRUE(c.stored(record.get()));
}

// The overloads pick the NSNumber factory from the literal's type: true, 7, 1LL << 40 and 0.5 each
// reach a different one. Texts need a function of another name, since a const char* passed to
// number() would convert to bool.
std::function<Ref<objc_object>()> number(bool v) {
    return [v] { return Ref<objc_object>(NSNumber::numberWithBool(v)); };
}
std::function<Ref<objc_object>()> number(int v) {
    return [v] { return Ref<objc_object>(NSNumber::numberWithInt(v)); };
}
std::function<Ref<objc_object>()> number(long long v) {
    return [v] { return Ref<objc_object>(NSNumber::numberWithLongLong(v)); };
}
std::function<Ref<objc_object>()> number(double v) {
    return [v] { return Ref<objc_object>(NSNumber::numberWithDouble(v)); };
}
std::function<Ref<objc_object>()> string(const char* text) {
    return [text] { return Ref<objc_object>(NSString::make(text)); };
}

// 2.75 read through -intValue gives 2. 1LL << 40 is 1099511627776, whose low 32 bits are all zero,
// so a store that went through an int would not compare equal. 0.5 and 0.125 are exact in binary,
// which makes the == on float and double dependable.
const ScalarCase kScalarCases[] = {
    {"BoolFromYes", "flag", number(true), [](Record* r) { return r->flag_; }},
    {"BoolFromNonZeroInt", "flag", number(7), [](Record* r) { return r->flag_; }},
    {"IntFromInt", "count", number(-12), [](Record* r) { return r->count_ == -12; }},
    {"IntTruncatesADouble", "count", number(2.75), [](Record* r) { return r->count_ == 2; }},
    {"IntFromAString", "count", string("42"), [](Record* r) { return r->count_ == 42; }},
    {"LongLongBeyondInt", "big", number(1LL << 40),
     [](Record* r) { return r->big_ == (1LL << 40); }},
    {"FloatFromDouble", "scale", number(0.5), [](Record* r) { return r->scale_ == 0.5f; }},
    {"DoubleFromInt", "ratio", number(3), [](Record* r) { return r->ratio_ == 3.0; }},
    {"DoubleKeepsItsFraction", "ratio", number(0.125),
     [](Record* r) { return r->ratio_ == 0.125; }},
};

INSTANTIATE_TEST_SUITE_P(Table, SetScalar, testing::ValuesIn(kScalarCases), caseName<ScalarCase>);

TEST(SetValueForKey, ScalarSetterGetsTheNumbersValue) {
    Class cls = objc_allocateClassPair(Record::class_(), "TestKvcScalarSetter");
    class_addMethod(cls, NYX_SEL("setMode:"), &setModeImp);
    objc_registerClassPair(cls);
    Ref<Record> record = objc_new<Record>(cls);
    // Boxed as a double but wanted as an int: the setter must receive 9 converted to its
    // parameter's type.
    setValueForKey(record, NSNumber::numberWithDouble(9.0), "mode");
    EXPECT_EQ(record->setterCalled_, "setMode:");
    EXPECT_EQ(record->setterValue_, 9);
}

TEST(SetValueForKey, ObjectSetterGetsTheObject) {
    Class cls = objc_allocateClassPair(Record::class_(), "TestKvcObjectSetter");
    // The object parameter means that the value is passed on as it is, without unboxing. The
    // setter records a description and stores nothing in object_, so a variable set behind its
    // back would show.
    class_addMethod(
        cls, NYX_SEL("setObject:"), +[](Record* self, SEL, objc_object* v) {
            self->setterCalled_ = objc_description(v)->text();
        });
    objc_registerClassPair(cls);
    Ref<Record> record = objc_new<Record>(cls);
    setValueForKey(record, NSString::make("given").get(), "object");
    EXPECT_EQ(record->setterCalled_, "given");
    EXPECT_EQ(record->object_, nullptr) << "the setter, not the variable";
}

TEST(SetValueForKey, ObjectVariableRetainsTheNewValueAndReleasesTheOld) {
    Ref<Record> record = objc_new<Record>(Record::class_());
    Ref<NSObject> first = NSObject::new_();
    Ref<NSObject> second = NSObject::new_();
    setValueForKey(record, first.get(), "object");
    EXPECT_EQ(record->object_.get(), first.get());
    // One reference is the local Ref's and the other the record's; the counts below follow from
    // the same sum.
    EXPECT_EQ(first->retainCount(), 2u);
    // Setting the object already held must come out even: whatever is retained for the new value
    // is released again for the old.
    setValueForKey(record, first.get(), "object");
    EXPECT_EQ(first->retainCount(), 2u) << "setting the same object again";
    setValueForKey(record, second.get(), "object");
    EXPECT_EQ(first->retainCount(), 1u);
    EXPECT_EQ(second->retainCount(), 2u);
    setValueForKey(record, nullptr, "object");
    EXPECT_EQ(record->object_, nullptr) << "nil is a value for an object";
    // Storing nil must still release the previous object, which leaves the local reference alone.
    EXPECT_EQ(second->retainCount(), 1u);
}

TEST(SetValueForKey, ValueSetIsTheValueRead) {
    Ref<Dog> dog = makeDog();
    setValueForKey(dog, NSString::make("Rex").get(), "name");
    setValueForKey(dog, NSNumber::numberWithInt(3), "legs");
    EXPECT_EQ(stringForKey(dog, "name"), "Rex");
    // Reads the C++ member directly, so a setter and getter that agreed with each other on the
    // wrong place would still be caught.
    EXPECT_EQ(dog->legs_, 3);
    EXPECT_EQ(numberForKey(dog, "legs")->intValue(), 3);
}

TEST(SetValueForKey, NilForAScalarRaisesInvalidArgument) {
    Ref<Record> record = objc_new<Record>(Record::class_());
    // Not 0, so a nil that was quietly stored as zero would be seen.
    record->count_ = 4;
    EXPECT_EQ(raisedName([&] { setValueForKey(record, nullptr, "count"); }),
              "NSInvalidArgumentException");
    EXPECT_EQ(record->count_, 4) << "the variable keeps its value";

    // The same rule on the other route: with a setter that takes an int, the exception has to come
    // before the call, as nil has no int to pass.
    Class cls = objc_allocateClassPair(Record::class_(), "TestKvcNilToScalarSetter");
    class_addMethod(cls, NYX_SEL("setMode:"), &setModeImp);
    objc_registerClassPair(cls);
    Ref<Record> withSetter = objc_new<Record>(cls);
    EXPECT_EQ(raisedName([&] { setValueForKey(withSetter, nullptr, "mode"); }),
              "NSInvalidArgumentException");
    EXPECT_EQ(withSetter->setterCalled_, "") << "the setter is not called";
}

TEST(SetValueForKey, UnknownKeyRaisesUndefinedKey) {
    Ref<Dog> dog = makeDog();
    try {
        setValueForKey(dog, NSNumber::numberWithInt(2), "wings");
        FAIL() << "no exception";
    } catch (const NSExceptionThrown& e) {
        EXPECT_EQ(e.name(), "NSUndefinedKeyException");
        // Reading an unknown key raises the same exception name, so the selector in the reason is
        // what shows that it was the setting that failed.
        EXPECT_NE(e.reason().find("setValue:forUndefinedKey:"), std::string::npos) << e.reason();
        EXPECT_NE(e.reason().find("wings"), std::string::npos) << e.reason();
    }
    EXPECT_NO_THROW(setValueForKey(nullptr, NSNumber::numberWithInt(2), "wings"))
        << "messaging nil does nothing";
}

} // namespace setting

} // namespace
