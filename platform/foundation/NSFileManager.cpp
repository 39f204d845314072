// NSFileManager's methods.
#include "NSFileManager.h"

#include "Device.h"
#include "objc/Class.h"

#include <sys/stat.h>

namespace {

Ref<NSFileManager> defaultManagerImp(objc_object* self, SEL) {
    static NSFileManager* shared = objc_new<NSFileManager>(static_cast<Class>(self)).leakRef();
    return shared;
}

bool fileExistsImp(NSFileManager*, SEL, NSString* path) {
    if (!path) {
        return false;
    }
    std::optional<std::string> host = device::hostPath(path->text());
    struct stat st {};
    return host && ::stat(host->c_str(), &st) == 0;
}

} // namespace

Class NSFileManager::class_() {
    static const Class cls = ClassBuilder<NSFileManager>("NSFileManager", NSObject::class_())
                                 .classMethod("defaultManager", &defaultManagerImp)
                                 .method("fileExistsAtPath:", &fileExistsImp)
                                 .build();
    return cls;
}
