// UIDevice: the device the process runs on and the version of its system.
//
//   Ref<NSString> version = UIDevice::currentDevice()->systemVersion();   // "12.4"
//
// The version is a device setting: the string under "ProductVersion" in the
// property list /System/Library/CoreServices/SystemVersion.plist of the
// device. A version is digits and dots, beginning with a digit ("13", "12.4",
// "11.2.6"); anything else (another type, other characters, more than 15
// characters), another key, a malformed file and no file give the default,
// "13.7". The file is read on each request.
#pragma once

#include "foundation/NSString.h"
#include "objc/NSObject.h"

class NYX_EXPORT UIDevice : public NSObject {
public:
    static Class class_();

    static constexpr const char* kSystemVersionPath =
        "/System/Library/CoreServices/SystemVersion.plist";
    static constexpr const char* kProductVersionKey = "ProductVersion";
    static constexpr const char* kDefaultSystemVersion = "13.7";

    static Ref<UIDevice> currentDevice() {
        return send<Ref<UIDevice>>(class_(), NYX_SEL("currentDevice"));
    }
    Ref<NSString> systemVersion() { return send<Ref<NSString>>(this, NYX_SEL("systemVersion")); }

private:
    UIDevice() = default;
    friend class ClassBuilder<UIDevice>;
};

// The leading number of the current device's system version: 12 for "12.4".
NYX_EXPORT int UIDeviceSystemMajorVersion();
