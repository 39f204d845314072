// NSScanner's methods.
#include "NSScanner.h"

#include "objc/Class.h"
#include "objc/NSException.h"

#include <climits>

namespace {

// Tests a single UTF-16 unit, which is enough because every character listed fits in one.
bool isSkipped(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v' ||
           c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

} // namespace

struct NSScannerImp {
    // Answers the index of the first unit not skipped, or the text's size when none is left. It
    // leaves location_ alone, so a scan that fails after skipping has moved nothing.
    static unsigned long skip(NSScanner* s) {
        unsigned long i = s->location_;
        while (i < s->text_.size() && isSkipped(s->text_[i])) {
            ++i;
        }
        return i;
    }

    static Ref<NSScanner> scannerWithString(objc_object*, SEL, NSString* string) {
        Ref<NSScanner> s = objc_new<NSScanner>(NSScanner::class_());
        // The text is held as UTF-16 so that scan locations count UTF-16 units; a nil string scans
        // as empty text.
        s->text_ = string ? utf16Text(string->text()) : std::u16string();
        return s;
    }

    static unsigned long scanLocation(NSScanner* self, SEL) { return self->location_; }

    static void setScanLocation(NSScanner* self, SEL, unsigned long location) {
        // A location equal to the size is allowed and means the end. The check comes before the
        // assignment, so a raise leaves the old location.
        if (location > self->text_.size()) {
            objc_raise(NSRangeException, "-[NSScanner setScanLocation:]: Range or index out of "
                                         "bounds (" +
                                             std::to_string(location) + " beyond " +
                                             std::to_string(self->text_.size()) + ")");
        }
        self->location_ = location;
    }

    // Trailing white space counts as the end, even though scanLocation still answers the index
    // before it.
    static bool isAtEnd(NSScanner* self, SEL) { return skip(self) >= self->text_.size(); }

    // "0x" without a digit after it reads as the number 0 ending before the "x".
    static bool scanHexInt(NSScanner* self, SEL, unsigned int* result) {
        const std::u16string& t = self->text_;
        unsigned long i = skip(self);
        // The prefix is passed over only when a hex digit follows it: "0x1F" starts at the "1",
        // gives 31 and ends at location 4.
        if (i + 2 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X') &&
            hexDigit(t[i + 2]) >= 0) {
            i += 2;
        }
        if (i >= t.size() || hexDigit(t[i]) < 0) {
            return false;
        }
        unsigned long long value = 0;
        for (; i < t.size() && hexDigit(t[i]) >= 0; ++i) {
            // Accumulation stops once the value passes UINT_MAX, which keeps it well within 64
            // bits, while the loop still consumes the remaining digits. The result is then clamped
            // to UINT_MAX.
            if (value <= UINT_MAX) {
                value = value * 16 + static_cast<unsigned>(hexDigit(t[i]));
            }
        }
        // A null result is accepted: the number is passed over and its value dropped.
        if (result) {
            *result = value > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(value);
        }
        self->location_ = i;
        return true;
    }

    static bool scanInt(NSScanner* self, SEL, int* result) {
        const std::u16string& t = self->text_;
        unsigned long i = skip(self);
        bool negative = false;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
            negative = t[i] == u'-';
            ++i;
        }
        // A digit must follow the sign directly, so "- 5" fails and the location stays before the
        // sign.
        if (i >= t.size() || t[i] < u'0' || t[i] > u'9') {
            return false;
        }
        long long value = 0;
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
            if (value <= INT_MAX) {
                value = value * 10 + (t[i] - u'0');
            }
        }
        // The sign is applied before clamping, so "-2147483648" gives INT_MIN exactly, and
        // "-42abc" gives -42 and ends at location 3.
        value = negative ? -value : value;
        if (result) {
            *result = value > INT_MAX   ? INT_MAX
                      : value < INT_MIN ? INT_MIN
                                        : static_cast<int>(value);
        }
        self->location_ = i;
        return true;
    }
};

Class NSScanner::class_() {
    static const Class cls =
        ClassBuilder<NSScanner>("NSScanner", NSObject::class_())
            .classMethod("scannerWithString:", &NSScannerImp::scannerWithString)
            .method("scanLocation", &NSScannerImp::scanLocation)
            .method("setScanLocation:", &NSScannerImp::setScanLocation)
            .method("isAtEnd", &NSScannerImp::isAtEnd)
            .method("scanHexInt:", &NSScannerImp::scanHexInt)
            .method("scanInt:", &NSScannerImp::scanInt)
            .build();
    return cls;
}
