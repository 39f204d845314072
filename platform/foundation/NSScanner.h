// NSScanner: reads numbers out of a string from a scan location that counts
// UTF-16 code units. Before each scan, white space and line ends are skipped.
#pragma once

#include "NSString.h"

#include <string>

class NYX_EXPORT NSScanner : public NSObject {
public:
    static Class class_();

    static Ref<NSScanner> scannerWithString(NSString* string) {
        return send<Ref<NSScanner>>(class_(), NYX_SEL("scannerWithString:"), string);
    }

    unsigned long scanLocation() { return send<unsigned long>(this, NYX_SEL("scanLocation")); }
    // A location past the end of the string raises NSRangeException.
    void setScanLocation(unsigned long location) {
        send<void>(this, NYX_SEL("setScanLocation:"), location);
    }
    bool isAtEnd() { return send<bool>(this, NYX_SEL("isAtEnd")); }

    // Optional "0x" or "0X", then hexadecimal digits. A value too large for
    // 32 bits gives 0xFFFFFFFF and still counts as read; all its digits are
    // consumed. Answers false, and leaves the location, when no digit is there.
    [[nodiscard]] bool scanHexInt(unsigned int* result) {
        return send<bool>(this, NYX_SEL("scanHexInt:"), result);
    }
    // Optional sign and decimal digits; saturates at INT_MAX / INT_MIN.
    [[nodiscard]] bool scanInt(int* result) {
        return send<bool>(this, NYX_SEL("scanInt:"), result);
    }

private:
    NSScanner() = default;
    friend class ClassBuilder<NSScanner>;
    friend struct NSScannerImp;

    std::u16string text_;
    unsigned long location_ = 0;
};
