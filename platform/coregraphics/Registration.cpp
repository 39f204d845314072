// Defines Core Graphics' classes when the library is loaded, so that
// objc_getClass finds them before any colour is made.
#include "CGColor.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    CGColorSpace::class_();
    CGColor::class_();
    return true;
}();

} // namespace
