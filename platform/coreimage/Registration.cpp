// Defines Core Image's classes when the library is loaded, so that
// objc_getClass finds them before any image, filter or context is made.
#include "CIContext.h"
#include "CIFilter.h"
#include "CIVector.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    CIImage::class_();
    CIVector::class_();
    CIFilter::class_();
    CIContext::class_();
    return true;
}();

} // namespace
