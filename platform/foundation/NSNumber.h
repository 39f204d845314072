// NSNumber: a Boolean, an integer or a real number as an object. Integers
// range over LLONG_MIN .. ULLONG_MAX: a value above LLONG_MAX is of the
// UnsignedInteger kind and keeps its bits in the integer storage. The two
// Booleans are shared objects, as the platform's are (+numberWithBool:
// always answers one of them).
#pragma once

#include "NSString.h"

class NYX_EXPORT NSNumber : public NSObject {
public:
    static Class class_();

    enum class Kind { Boolean, Integer, UnsignedInteger, Real };

    static Ref<NSNumber> numberWithBool(bool v) {
        return send<Ref<NSNumber>>(class_(), NYX_SEL("numberWithBool:"), v);
    }
    static Ref<NSNumber> numberWithInt(int v) {
        return send<Ref<NSNumber>>(class_(), NYX_SEL("numberWithInt:"), v);
    }
    static Ref<NSNumber> numberWithLongLong(long long v) {
        return send<Ref<NSNumber>>(class_(), NYX_SEL("numberWithLongLong:"), v);
    }
    static Ref<NSNumber> numberWithUnsignedLongLong(unsigned long long v) {
        return send<Ref<NSNumber>>(class_(), NYX_SEL("numberWithUnsignedLongLong:"), v);
    }
    static Ref<NSNumber> numberWithDouble(double v) {
        return send<Ref<NSNumber>>(class_(), NYX_SEL("numberWithDouble:"), v);
    }

    bool boolValue() { return send<bool>(this, NYX_SEL("boolValue")); }
    int intValue() { return send<int>(this, NYX_SEL("intValue")); }
    long long longLongValue() { return send<long long>(this, NYX_SEL("longLongValue")); }
    unsigned long long unsignedLongLongValue() {
        return send<unsigned long long>(this, NYX_SEL("unsignedLongLongValue"));
    }
    double doubleValue() { return send<double>(this, NYX_SEL("doubleValue")); }
    Ref<NSString> stringValue() { return send<Ref<NSString>>(this, NYX_SEL("stringValue")); }

    // The stored value without a message send. For the UnsignedInteger kind
    // the integer storage holds the value's bits.
    Kind kind() const { return kind_; }
    long long integerStorage() const { return integer_; }
    double realStorage() const { return real_; }

    static Ref<NSNumber> make(Kind kind, long long integer, double real);

private:
    NSNumber() = default;
    friend class ClassBuilder<NSNumber>;

    Kind kind_ = Kind::Integer;
    long long integer_ = 0;
    double real_ = 0;
};
