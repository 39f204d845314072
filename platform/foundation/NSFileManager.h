// NSFileManager: questions about files of the device (see Device.h).
#pragma once

#include "NSString.h"

class NYX_EXPORT NSFileManager : public NSObject {
public:
    static Class class_();

    static Ref<NSFileManager> defaultManager() {
        return send<Ref<NSFileManager>>(class_(), NYX_SEL("defaultManager"));
    }
    // False for a refused path as for a missing one.
    bool fileExistsAtPath(NSString* path) {
        return send<bool>(this, NYX_SEL("fileExistsAtPath:"), path);
    }

private:
    NSFileManager() = default;
    friend class ClassBuilder<NSFileManager>;
};
