// Defines Foundation's classes and NSObject's Foundation methods when the
// library is loaded.
#include "NSKeyValueCoding.h"
#include "NSNumber.h"

void registerKeyValueCoding();

namespace {

[[maybe_unused]] const bool registered = [] {
    registerKeyValueCoding();
    NSString::class_();
    NSNumber::class_();
    return true;
}();

} // namespace
