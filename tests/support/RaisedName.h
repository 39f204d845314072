// The name of the NSException a call raises, or "nothing raised", so that a
// test compares what was raised in one expectation:
//
//   EXPECT_EQ(raisedName([&] { setValueForKey(record, nullptr, "count"); }),
//             "NSInvalidArgumentException");
#pragma once

#include "objc/NSException.h"

#include <string>

namespace testsupport {

template <class F>
std::string raisedName(F f) {
    try {
        f();
    } catch (const NSExceptionThrown& e) {
        return e.name();
    }
    return "nothing raised";
}

} // namespace testsupport
