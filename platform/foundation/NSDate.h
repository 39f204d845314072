// NSDate: a moment, as seconds since the reference date, 2001-01-01
// 00:00:00 UTC. Any double is a date; property lists carry the whole range.
#pragma once

#include "NSString.h"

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
    friend struct NSDateImp;

    double seconds_ = 0;
};
