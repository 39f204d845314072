// Defines UIKit's classes when the library is loaded, so that objc_getClass
// finds them before the host's code runs.
#include "UIColor.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    UIImage::class_();
    UIColor::class_();
    return true;
}();

} // namespace
