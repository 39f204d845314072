// The attribute names of attributed strings, made once and kept for the life
// of the process (callers hold them borrowed, also from static destructors).
#include "NSAttributedStringKeys.h"

#include "objc/NoDestructor.h"

NSString* NSForegroundColorAttributeName() {
    static NoDestructor<Ref<NSString>> name(NSString::make("NSColor"));
    return name->get();
}

NSString* NSBackgroundColorAttributeName() {
    static NoDestructor<Ref<NSString>> name(NSString::make("NSBackgroundColor"));
    return name->get();
}
