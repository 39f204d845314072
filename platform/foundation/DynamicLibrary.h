// Libraries a platform library maps at its first use rather than links, so
// that a launch that never uses them does not map them (Core Graphics'
// drawing libraries, ICU's case mapping). Each user keeps a table of the
// functions it calls, resolved once:
//
//   struct Table { decltype(&::u_strToUpper) toUpper; };
//   const Table& table() {
//       static const Table t = [] {
//           void* icu = dynlib::mapLibrary("libicuuc.so.72", "NSString");
//           return Table{dynlib::function<decltype(&::u_strToUpper)>(icu, "u_strToUpper_72",
//           "NSString")};
//       }();
//       return t;   // a function-local static: once, whichever thread comes first
//   }
#pragma once

#include "objc/Export.h"

namespace dynlib {

// The handle of the library named `soname`, which stays mapped for the
// life of the process. Raises NSGenericException, "USER cannot work: " and
// what the dynamic linker said, when it cannot be mapped. The library's
// symbols stay out of the process's global scope.
NYX_EXPORT void* mapLibrary(const char* soname, const char* user);

// The address of the function `name` in `handle`'s library; raises
// NSGenericException, "USER cannot work: SONAME has no function NAME",
// when it has none.
NYX_EXPORT void* functionAddress(void* handle, const char* soname, const char* name,
                                 const char* user);

template <class F>
F function(void* handle, const char* soname, const char* name, const char* user) {
    return reinterpret_cast<F>(functionAddress(handle, soname, name, user));
}

} // namespace dynlib
