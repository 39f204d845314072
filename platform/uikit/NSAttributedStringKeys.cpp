// The attribute names of attributed strings, made once and kept.
#include "NSAttributedStringKeys.h"

NSString* NSForegroundColorAttributeName() {
    static NSString* name = NSString::make("NSColor").leakRef();
    return name;
}

NSString* NSBackgroundColorAttributeName() {
    static NSString* name = NSString::make("NSBackgroundColor").leakRef();
    return name;
}
