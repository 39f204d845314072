// A colour's identity text ("#RRGGBB", alpha left out) for test messages and
// comparisons, "nil" for no colour; UIKit's own form, so that tests of the
// platform and the host need not link the add-on's utilities.
#pragma once

#include "uikit/UIColorHexForm.h"

#include <string>

namespace testsupport {

inline std::string hexOf(UIColor* color) {
    UIColorHexForm form;
    return color ? std::string(UIColorGetHexForm(color, form)) : "nil";
}

} // namespace testsupport
