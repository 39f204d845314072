// NSNumber's methods. A Boolean is an integer of 0 or 1 that remembers it was
// made as a Boolean (property lists write it back as one); there are only
// two of them.
#include "NSNumber.h"

#include "objc/Class.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// Made on first use and kept for the life of the process, so that a
// property list of many Booleans costs no object per value.
Ref<NSNumber> withBool(objc_object*, SEL, bool v) {
    static const Ref<NSNumber> yes = NSNumber::make(NSNumber::Kind::Boolean, 1, 1.0);
    static const Ref<NSNumber> no = NSNumber::make(NSNumber::Kind::Boolean, 0, 0.0);
    return v ? yes : no;
}
Ref<NSNumber> withInt(objc_object*, SEL, int v) {
    return NSNumber::make(NSNumber::Kind::Integer, v, v);
}
Ref<NSNumber> withLongLong(objc_object*, SEL, long long v) {
    return NSNumber::make(NSNumber::Kind::Integer, v, static_cast<double>(v));
}
Ref<NSNumber> withUnsignedLongLong(objc_object*, SEL, unsigned long long v) {
    const auto bits = static_cast<long long>(v);
    if (v <= static_cast<unsigned long long>(LLONG_MAX)) {
        return NSNumber::make(NSNumber::Kind::Integer, bits, static_cast<double>(v));
    }
    return NSNumber::make(NSNumber::Kind::UnsignedInteger, bits, static_cast<double>(v));
}
Ref<NSNumber> withDouble(objc_object*, SEL, double v) {
    long long truncated = std::isfinite(v) && std::fabs(v) < 9.2e18 ? static_cast<long long>(v) : 0;
    return NSNumber::make(NSNumber::Kind::Real, truncated, v);
}

bool boolValueImp(NSNumber* self, SEL) {
    return self->kind() == NSNumber::Kind::Real ? self->realStorage() != 0.0
                                                : self->integerStorage() != 0;
}
long long longLongValueImp(NSNumber* self, SEL) {
    return self->integerStorage();
}
// Reals convert as C converts a double, saturating where that is undefined.
unsigned long long unsignedLongLongValueImp(NSNumber* self, SEL) {
    if (self->kind() != NSNumber::Kind::Real) {
        return static_cast<unsigned long long>(self->integerStorage());
    }
    const double v = self->realStorage();
    if (!(v > -9.2e18)) {
        return 0;
    }
    if (v < 0) {
        return static_cast<unsigned long long>(static_cast<long long>(v));
    }
    return v < 1.8e19 ? static_cast<unsigned long long>(v) : ULLONG_MAX;
}
int intValueImp(NSNumber* self, SEL) {
    return static_cast<int>(self->integerStorage());
}
double doubleValueImp(NSNumber* self, SEL) {
    return self->realStorage();
}

Ref<NSString> stringValueImp(NSNumber* self, SEL) {
    char buffer[64];
    if (self->kind() == NSNumber::Kind::Real) {
        std::snprintf(buffer, sizeof buffer, "%.17g", self->realStorage());
    } else if (self->kind() == NSNumber::Kind::UnsignedInteger) {
        std::snprintf(buffer, sizeof buffer, "%llu",
                      static_cast<unsigned long long>(self->integerStorage()));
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
    if (self->kind() == NSNumber::Kind::Real || n->kind() == NSNumber::Kind::Real) {
        return self->realStorage() == n->realStorage();
    }
    const bool selfAbove = self->kind() == NSNumber::Kind::UnsignedInteger;
    const bool otherAbove = n->kind() == NSNumber::Kind::UnsignedInteger;
    return selfAbove == otherAbove && self->integerStorage() == n->integerStorage();
}

unsigned long hashImp(NSNumber* self, SEL) {
    return static_cast<unsigned long>(std::hash<double>{}(self->realStorage()));
}

} // namespace

Class NSNumber::class_() {
    static const Class cls = ClassBuilder<NSNumber>("NSNumber", NSObject::class_())
                                 .classMethod("numberWithBool:", &withBool)
                                 .classMethod("numberWithInt:", &withInt)
                                 .classMethod("numberWithLongLong:", &withLongLong)
                                 .classMethod("numberWithUnsignedLongLong:", &withUnsignedLongLong)
                                 .classMethod("numberWithDouble:", &withDouble)
                                 .method("boolValue", &boolValueImp)
                                 .method("intValue", &intValueImp)
                                 .method("longLongValue", &longLongValueImp)
                                 .method("unsignedLongLongValue", &unsignedLongLongValueImp)
                                 .method("doubleValue", &doubleValueImp)
                                 .method("stringValue", &stringValueImp)
                                 .method("description", &stringValueImp)
                                 .method("isEqual:", &isEqualImp)
                                 .method("hash", &hashImp)
                                 .build();
    return cls;
}

Ref<NSNumber> NSNumber::make(Kind kind, long long integer, double real) {
    Ref<NSNumber> n = objc_new<NSNumber>(class_());
    n->kind_ = kind;
    n->integer_ = integer;
    n->real_ = real;
    return n;
}
