// NSRange: a run of UTF-16 indices (or array indices), a location and a
// length, as Foundation passes it by value and answers it through NSRange*
// out-parameters.
#pragma once

#include "objc/TypeEncoding.h"

#include <limits>

struct NSRange {
    unsigned long location = 0;
    unsigned long length = 0;

    friend constexpr bool operator==(const NSRange&, const NSRange&) = default;
};

inline constexpr unsigned long NSNotFound = std::numeric_limits<long>::max();

constexpr NSRange NSMakeRange(unsigned long location, unsigned long length) {
    return NSRange{location, length};
}

constexpr unsigned long NSMaxRange(NSRange range) {
    return range.location + range.length;
}

NYX_ENCODE(NSRange, "{_NSRange=QQ}");
NYX_ENCODE(NSRange*, "^{_NSRange=QQ}");
