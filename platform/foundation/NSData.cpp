// NSData's and NSDate's methods.
#include "NSData.h"

#include "objc/Class.h"

#include <chrono>
#include <cstdio>

namespace {
// Seconds from the Unix epoch to 2001-01-01 00:00:00 UTC.
constexpr double kReferenceDateOffset = 978307200.0;
} // namespace

// The functions the class builders below attach to selectors. They read the private fields of the
// objects directly, while callers reach them by message.
struct NSDataImp {
    static unsigned long length(NSData* self, SEL) { return self->bytes_.size(); }
    // Borrowed memory: the pointer is good only while the data object lives. For empty data it may
    // or may not be null, so length decides whether there is anything to read.
    static const void* bytes(NSData* self, SEL) { return self->bytes_.data(); }

    static bool dataIsEqual(NSData* self, SEL, objc_object* other) {
        // Nil or an object of another class fails the cast and is unequal; otherwise both length
        // and contents must match.
        NSData* that = objc_cast<NSData>(other);
        return that && that->bytes_ == self->bytes_;
    }

    static Ref<NSDate> makeDate(double seconds) {
        Ref<NSDate> d = objc_new<NSDate>(NSDate::class_());
        d->seconds_ = seconds;
        return d;
    }

    static Ref<NSDate> date(objc_object*, SEL) {
        auto now = std::chrono::system_clock::now().time_since_epoch();
        // The clock counts from 1970, so the offset moves the origin to 2001. Converting to double
        // seconds first keeps the fraction: 978307201.5 since 1970 becomes 1.5.
        return makeDate(std::chrono::duration<double>(now).count() - kReferenceDateOffset);
    }

    static Ref<NSDate> withInterval(objc_object*, SEL, double seconds) { return makeDate(seconds); }

    static double interval(NSDate* self, SEL) { return self->seconds_; }

    static bool dateIsEqual(NSDate* self, SEL, objc_object* other) {
        NSDate* that = objc_cast<NSDate>(other);
        // Compares the doubles exactly, with no tolerance, so dates a fraction of a millisecond
        // apart differ even when their descriptions read the same.
        return that && that->seconds_ == self->seconds_;
    }

    static Ref<NSString> dateDescription(NSDate* self, SEL) {
        char buffer[64];
        // The buffer size bounds the text to 63 characters and a terminator. 1.5 gives "1.500
        // seconds since 2001-01-01 UTC".
        std::snprintf(buffer, sizeof buffer, "%.3f seconds since 2001-01-01 UTC", self->seconds_);
        return NSString::make(buffer);
    }
};

Class NSData::class_() {
    static const Class cls = ClassBuilder<NSData>("NSData", NSObject::class_())
                                 .method("length", &NSDataImp::length)
                                 .method("bytes", &NSDataImp::bytes)
                                 .method("isEqual:", &NSDataImp::dataIsEqual)
                                 .build();
    return cls;
}

// Takes the vector by value and moves it in, so a caller that moves its own vector here pays for
// no copy of the bytes.
Ref<NSData> NSData::make(std::vector<uint8_t> bytes) {
    Ref<NSData> d = objc_new<NSData>(class_());
    d->bytes_ = std::move(bytes);
    return d;
}

Class NSDate::class_() {
    static const Class cls =
        ClassBuilder<NSDate>("NSDate", NSObject::class_())
            .classMethod("date", &NSDataImp::date)
            .classMethod("dateWithTimeIntervalSinceReferenceDate:", &NSDataImp::withInterval)
            .method("timeIntervalSinceReferenceDate", &NSDataImp::interval)
            .method("isEqual:", &NSDataImp::dateIsEqual)
            .method("description", &NSDataImp::dateDescription)
            .build();
    return cls;
}
