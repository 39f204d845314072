// NSNumber's methods. A Boolean is an integer of 0 or 1 that remembers it was
// made as a Boolean (property lists write it back as one).
#include "NSNumber.h"

#include "objc/Class.h"

#include <cmath>
#include <cstdio>

namespace {

Ref<NSNumber> withBool(objc_object*, SEL, bool v) {
    return NSNumber::make(NSNumber::Kind::Boolean, v ? 1 : 0, v ? 1.0 : 0.0);
}
Ref<NSNumber> withInt(objc_object*, SEL, int v) {
    return NSNumber::make(NSNumber::Kind::Integer, v, v);
}
Ref<NSNumber> withLongLong(objc_object*, SEL, long long v) {
    return NSNumber::make(NSNumber::Kind::Integer, v, static_cast<double>(v));
}
Ref<NSNumber> withDouble(objc_object*, SEL, double v) {
    // Casting a double that does not fit in long long is undefined, so NaN, infinities and
    // magnitudes from 9.2e18 up store 0 as their integer. Others lose their fraction towards zero:
    // 2.9 stores 2 and -2.9 stores -2.
    long long truncated = std::isfinite(v) && std::fabs(v) < 9.2e18 ? static_cast<long long>(v) : 0;
    return NSNumber::make(NSNumber::Kind::Real, truncated, v);
}

// A real is tested on its double, because 0.5 has 0 in the integer storage and would otherwise
// read as false.
bool boolValueImp(NSNumber* self, SEL) {
    return self->kind() == NSNumber::Kind::Real ? self->realStorage() != 0.0
                                                : self->integerStorage() != 0;
}
long long longLongValueImp(NSNumber* self, SEL) {
    return self->integerStorage();
}
// Keeps the low 32 bits, with no clamping: 4294967297 answers 1.
int intValueImp(NSNumber* self, SEL) {
    return static_cast<int>(self->integerStorage());
}
double doubleValueImp(NSNumber* self, SEL) {
    return self->realStorage();
}

Ref<NSString> stringValueImp(NSNumber* self, SEL) {
    char buffer[64];
    // Seventeen significant digits are enough to read the same double back. A Boolean takes the
    // other branch and prints as 1 or 0.
    if (self->kind() == NSNumber::Kind::Real) {
        std::snprintf(buffer, sizeof buffer, "%.17g", self->realStorage());
    } else {
        std::snprintf(buffer, sizeof buffer, "%lld", self->integerStorage());
    }
    return NSString::make(buffer);
}

bool isEqualImp(NSNumber* self, SEL, objc_object* other) {
    NSNumber* n = objc_cast<NSNumber>(other);
    if (!n) {
        return false;
    }
    // One real operand makes it a comparison of doubles, so integer 2 equals real 2.0. Otherwise
    // the integers are compared, which keeps 9007199254740992 and 9007199254740993 apart although
    // both round to the same double. The Boolean kind is not looked at: true equals integer 1.
    if (self->kind() == NSNumber::Kind::Real || n->kind() == NSNumber::Kind::Real) {
        return self->realStorage() == n->realStorage();
    }
    return self->integerStorage() == n->integerStorage();
}

// Hashes the double for every kind, because isEqualImp can find numbers of different kinds equal
// and equal objects need equal hashes.
unsigned long hashImp(NSNumber* self, SEL) {
    return static_cast<unsigned long>(std::hash<double>{}(self->realStorage()));
}

} // namespace

Class NSNumber::class_() {
    static const Class cls = ClassBuilder<NSNumber>("NSNumber", NSObject::class_())
                                 .classMethod("numberWithBool:", &withBool)
                                 .classMethod("numberWithInt:", &withInt)
                                 .classMethod("numberWithLongLong:", &withLongLong)
                                 .classMethod("numberWithDouble:", &withDouble)
                                 .method("boolValue", &boolValueImp)
                                 .method("intValue", &intValueImp)
                                 .method("longLongValue", &longLongValueImp)
                                 .method("doubleValue", &doubleValueImp)
                                 .method("stringValue", &stringValueImp)
                                 .method("description", &stringValueImp)
                                 .method("isEqual:", &isEqualImp)
                                 .method("hash", &hashImp)
                                 .build();
    return cls;
}

// Stores both forms as given, so the caller must pass an integer and a real that agree.
Ref<NSNumber> NSNumber::make(Kind kind, long long integer, double real) {
    Ref<NSNumber> n = objc_new<NSNumber>(class_());
    n->kind_ = kind;
    n->integer_ = integer;
    n->real_ = real;
    return n;
}
