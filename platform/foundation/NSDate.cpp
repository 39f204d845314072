// NSDate's methods.
#include "NSDate.h"

#include "objc/Class.h"

#include <chrono>
#include <cstdio>

namespace {
// Seconds from the Unix epoch to 2001-01-01 00:00:00 UTC.
constexpr double kReferenceDateOffset = 978307200.0;
} // namespace

// The functions behind NSDate's selectors. Both class methods end in makeDate(), which is where
// seconds_ is set; nothing here changes a date afterwards.
struct NSDateImp {
    static Ref<NSDate> makeDate(double seconds) {
        Ref<NSDate> d = objc_new<NSDate>(NSDate::class_());
        d->seconds_ = seconds;
        return d;
    }

    static Ref<NSDate> date(objc_object*, SEL) {
        auto now = std::chrono::system_clock::now().time_since_epoch();
        // Moves the clock's 1970 origin to 2001 in double seconds, so the fraction survives. A
        // clock set before 2001 gives a negative number, which is a valid date.
        return makeDate(std::chrono::duration<double>(now).count() - kReferenceDateOffset);
    }

    static Ref<NSDate> withInterval(objc_object*, SEL, double seconds) { return makeDate(seconds); }

    static double interval(NSDate* self, SEL) { return self->seconds_; }

    static bool dateIsEqual(NSDate* self, SEL, objc_object* other) {
        NSDate* that = objc_cast<NSDate>(other);
        // Exact comparison of doubles: 0.0 and -0.0 are equal, while a NaN date is unequal even to
        // itself.
        return that && that->seconds_ == self->seconds_;
    }

    static Ref<NSString> dateDescription(NSDate* self, SEL) {
        char buffer[64];
        // Rounds to milliseconds for display only; seconds_ keeps its full precision. Text beyond
        // 63 characters is cut to fit the buffer.
        std::snprintf(buffer, sizeof buffer, "%.3f seconds since 2001-01-01 UTC", self->seconds_);
        return NSString::make(buffer);
    }
};

Class NSDate::class_() {
    static const Class cls =
        ClassBuilder<NSDate>("NSDate", NSObject::class_())
            .classMethod("date", &NSDateImp::date)
            .classMethod("dateWithTimeIntervalSinceReferenceDate:", &NSDateImp::withInterval)
            .method("timeIntervalSinceReferenceDate", &NSDateImp::interval)
            .method("isEqual:", &NSDateImp::dateIsEqual)
            .method("description", &NSDateImp::dateDescription)
            .build();
    return cls;
}
