// NSObject's -description, which Foundation adds to the root class: the
// runtime below Foundation has no strings to answer with.
#include "NSString.h"

#include <cstdio>

namespace {

// "<ClassName: 0x...>", as the platform describes an object whose class says
// nothing more about itself.
Ref<NSString> descriptionImp(objc_object* self, SEL) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "<%s: %p>", class_getName(self->isa_),
                  static_cast<void*>(self));
    return NSString::make(buffer);
}

} // namespace

void registerObjectDescription() {
    class_addMethod(NSObject::class_(), sel_registerName("description"), &descriptionImp);
}
