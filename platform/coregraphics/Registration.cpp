// Defines Core Graphics' classes when the library is loaded, so that
// objc_getClass finds them before any colour, image or context is made.
#include "CGContext.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    CGColorSpace::class_();
    CGColor::class_();
    CGDataProvider::class_();
    CGImage::class_();
    CGPath::class_();
    CGContext::class_();
    return true;
}();

} // namespace
