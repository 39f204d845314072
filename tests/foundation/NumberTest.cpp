// -[NSNumber isEqual:]: numbers compare by value whatever they were made
// from, as Foundation compares them; anything that is not a number is unequal.
#include "../support/CaseNames.h"
#include "foundation/NSArray.h"
#include "foundation/NSNumber.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

using Make = std::function<Ref<objc_object>()>;

struct Equality {
    const char* name;
    // Both sides are functions, so the objects are made inside the running test and not while the
    // static table is initialised.
    Make left;
    Make right;
    bool equal;
};

Make boolean(bool v) {
    return [v] { return Ref<objc_object>(NSNumber::numberWithBool(v)); };
}
Make integer(int v) {
    return [v] { return Ref<objc_object>(NSNumber::numberWithInt(v)); };
}
Make longLong(long long v) {
    return [v] { return Ref<objc_object>(NSNumber::numberWithLongLong(v)); };
}
Make real(double v) {
    return [v] { return Ref<objc_object>(NSNumber::numberWithDouble(v)); };
}
Make string(const char* text) {
    return [text] { return Ref<objc_object>(NSString::make(text)); };
}
// An empty Ref, whose get() is null: it stands for nil as the argument of isEqual:.
Make nothing() {
    return [] { return Ref<objc_object>(); };
}

class NumberEquality : public testing::TestWithParam<Equality> {};

TEST_P(NumberEquality, IsEqual) {
    const Equality& c = GetParam();
    Ref<objc_object> left = c.left();
    Ref<objc_object> right = c.right();
    // Sent as a message, so the method is found through the runtime from the left object's class;
    // the right side is passed as a bare object and may be of another class or nil.
    EXPECT_EQ(send<bool>(left, NYX_SEL("isEqual:"), right.get()), c.equal);
}

// 9007199254740993 is 2^53 + 1, which a double cannot hold: it rounds to 9007199254740992, so
// comparing two integers as doubles would call that pair equal. YesAndTwo shows that a boolean
// counts as 1 and not as "anything but zero". NumberAndArray and NumberAndNil use 0, which a
// conversion of the other side to a number could match by accident.
const Equality kEqualities[] = {
    {"SameInteger", integer(7), integer(7), true},
    {"DifferentIntegers", integer(7), integer(8), false},
    {"IntAndLongLong", integer(-3), longLong(-3), true},
    {"IntAndEqualDouble", integer(1), real(1.0), true},
    {"DoubleAndEqualInt", real(2.0), integer(2), true},
    {"IntAndFractionalDouble", integer(1), real(1.5), false},
    {"FractionalDoubleAndItsTruncation", real(1.5), integer(1), false},
    {"YesAndOne", boolean(true), integer(1), true},
    {"NoAndZero", boolean(false), integer(0), true},
    {"NoAndZeroDouble", boolean(false), real(0.0), true},
    {"YesAndTwo", boolean(true), integer(2), false},
    {"YesAndNo", boolean(true), boolean(false), false},
    {"LargeLongLongsDifferingInTheLastDigit", longLong(9007199254740993LL),
     longLong(9007199254740992LL), false},
    {"NumberAndEqualLookingString", integer(1), string("1"), false},
    {"NumberAndArray", integer(0), [] { return Ref<objc_object>(NSArray::make({})); }, false},
    {"NumberAndNil", integer(0), nothing(), false},
};

INSTANTIATE_TEST_SUITE_P(Table, NumberEquality, testing::ValuesIn(kEqualities), caseName<Equality>);

} // namespace
