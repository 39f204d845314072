// Defines the runtime's own classes when the library is loaded, so that
// objc_getClass finds them before any code has used them.
#include "NSException.h"

namespace {

[[maybe_unused]] const bool registered = (NSObject::class_(), NSException::class_(), true);

} // namespace
