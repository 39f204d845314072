// Defines QuartzCore's classes when the library is loaded, so that
// objc_getClass finds them before any layer is made.
#include "CAFilter.h"
#include "CALayer.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    CAFilter::class_();
    CALayer::class_();
    return true;
}();

} // namespace
