// NSFileManager's methods.
#include "NSFileManager.h"

#include "DeviceFs.h"
#include "objc/Class.h"

namespace {

Ref<NSFileManager> defaultManagerImp(objc_object* self, SEL) {
    // Made on the first call, with the class that got that message, and shared by all later calls.
    // leakRef() gives up the owning reference without releasing it, so the manager lives until the
    // process ends.
    static NSFileManager* shared = objc_new<NSFileManager>(static_cast<Class>(self)).leakRef();
    return shared;
}

bool fileExistsImp(NSFileManager*, SEL, NSString* path) {
    // A nil path is answered false before its text is read. Otherwise the path exists when the
    // device's file system has a status for it.
    return path && device::DeviceFs().status(path->text()).has_value();
}

} // namespace

Class NSFileManager::class_() {
    static const Class cls = ClassBuilder<NSFileManager>("NSFileManager", NSObject::class_())
                                 .classMethod("defaultManager", &defaultManagerImp)
                                 .method("fileExistsAtPath:", &fileExistsImp)
                                 .build();
    return cls;
}
