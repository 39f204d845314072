// NSData (bytes) and NSDate (a moment, as seconds since the reference date,
// 2001-01-01 00:00:00 UTC).
#pragma once

#include "NSString.h"

#include <cstdint>
#include <vector>

class NYX_EXPORT NSData : public NSObject {
public:
    static Class class_();

    static Ref<NSData> make(std::vector<uint8_t> bytes);

    unsigned long length() { return send<unsigned long>(this, NYX_SEL("length")); }
    const void* bytes() { return send<const void*>(this, NYX_SEL("bytes")); }

    const std::vector<uint8_t>& contents() const { return bytes_; }

private:
    NSData() = default;
    friend class ClassBuilder<NSData>;
    friend struct NSDataImp;

    std::vector<uint8_t> bytes_;
};

class NYX_EXPORT NSDate : public NSObject {
public:
    static Class class_();

    static Ref<NSDate> date() { return send<Ref<NSDate>>(class_(), NYX_SEL("date")); }
    static Ref<NSDate> dateWithTimeIntervalSinceReferenceDate(double seconds) {
        return send<Ref<NSDate>>(class_(), NYX_SEL("dateWithTimeIntervalSinceReferenceDate:"),
                                 seconds);
    }
    double timeIntervalSinceReferenceDate() {
        return send<double>(this, NYX_SEL("timeIntervalSinceReferenceDate"));
    }

    double seconds() const { return seconds_; }

private:
    NSDate() = default;
    friend class ClassBuilder<NSDate>;
    friend struct NSDataImp;

    double seconds_ = 0;
};
