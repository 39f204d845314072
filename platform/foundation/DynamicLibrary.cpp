// Mapping libraries at their first use (DynamicLibrary.h).
#include "DynamicLibrary.h"

#include "objc/NSException.h"

#include <dlfcn.h>
#include <string>

namespace dynlib {

void* mapLibrary(const char* soname, const char* user) {
    // RTLD_LOCAL: the functions are reached through the user's table, so the
    // library's symbols need not join the global scope. A library mapped
    // later that needs the same one finds this object by its soname.
    void* handle = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        objc_raise(NSGenericException, std::string(user) + " cannot work: " + (why ? why : soname));
    }
    return handle;
}

void* functionAddress(void* handle, const char* soname, const char* name, const char* user) {
    void* address = dlsym(handle, name);
    if (!address) {
        objc_raise(NSGenericException,
                   std::string(user) + " cannot work: " + soname + " has no function " + name);
    }
    return address;
}

} // namespace dynlib
