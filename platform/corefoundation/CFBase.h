// CoreFoundation's basic types as the system uses them. A CFStringRef is an
// NSString, as on the platform, where the two are bridged: a C-style cast
// turns one into the other and changes no ownership.
//
//   CFStringRef name = (CFStringRef)NSString::make("com.larkspan.changed").get();
//   CFStringRef same = CFSTR("com.larkspan.changed");
#pragma once

#include "foundation/NSString.h"
#include "objc/Export.h"

typedef const struct __CFString* CFStringRef;
typedef const struct __CFDictionary* CFDictionaryRef;
typedef unsigned char Boolean;

// The NSString a CFStringRef is (borrowed), and back.
inline NSString* NSStringFromCFString(CFStringRef s) {
    return reinterpret_cast<NSString*>(const_cast<__CFString*>(s));
}
inline CFStringRef CFStringFromNSString(NSString* s) {
    return reinterpret_cast<CFStringRef>(s);
}

// The constant string of the literal: one string per distinct text, kept for
// the life of the process, as the platform's CFSTR constants are.
NYX_EXPORT CFStringRef CFStringMakeConstantString(const char* text);
#define CFSTR(text) CFStringMakeConstantString("" text "")
