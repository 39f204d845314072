// The attribute names of attributed strings, made once and kept for the life
// of the process (callers hold them borrowed, also from static destructors).
#include "NSAttributedStringKeys.h"

#include "objc/NoDestructor.h"

#define NYX_ATTRIBUTE_NAME(function, text)                                                         \
    NSString* function() {                                                                         \
        static NoDestructor<Ref<NSString>> name(NSString::make(text));                             \
        return name->get();                                                                        \
    }

NYX_ATTRIBUTE_NAME(NSForegroundColorAttributeName, "NSColor")
NYX_ATTRIBUTE_NAME(NSBackgroundColorAttributeName, "NSBackgroundColor")
NYX_ATTRIBUTE_NAME(NSFontAttributeName, "NSFont")
NYX_ATTRIBUTE_NAME(NSLinkAttributeName, "NSLink")
NYX_ATTRIBUTE_NAME(NSUnderlineStyleAttributeName, "NSUnderline")
NYX_ATTRIBUTE_NAME(kCTForegroundColorAttributeName, "CTForegroundColor")
