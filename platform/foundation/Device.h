// The simulated device's file system. Every absolute device path
// ("/var/mobile/Library/Preferences/...", "/Library/MobileSubstrate/...") is
// resolved under the device root, a folder of the host machine; nothing reads
// or writes the host's own /var, /Library or /usr.
//
// The root comes from, in order: device::setRoot (tests, command-line flags),
// the environment variable NYXTONE_DEVICE_ROOT, and the build's staged default
// device.
#pragma once

#include "objc/Export.h"

#include <optional>
#include <string>
#include <string_view>

namespace device {

NYX_EXPORT std::string root();
NYX_EXPORT void setRoot(std::string root);

// The root with the number of setRoot calls made so far. Whatever is kept
// from opening the root is kept for that number: a root set again, even to
// the same path, may be a new folder there.
struct RootSetting {
    std::string path;
    unsigned long long settings;
};
NYX_EXPORT RootSetting currentRootSetting();

// The device path of a host path under the root, or nullopt for a host path
// outside the device. Lexical: it does not see the device's links.
NYX_EXPORT std::optional<std::string> devicePath(std::string_view hostPath);

// Lexically normalised absolute device path ("/a/./b/../c" is "/a/c"), or
// nullopt when ".." would climb above "/" or the path holds a NUL byte.
NYX_EXPORT std::optional<std::string> normalise(std::string_view devicePath);

// Whether normalise accepts the path (not empty, no NUL byte, no ".." above
// "/"), without making the normalised path.
NYX_EXPORT bool staysInside(std::string_view devicePath);

// The device path of the loaded library or executable that holds `address`
// (what dladdr would name, but libraries of the device are loaded through
// descriptors, whose names say nothing), or nullopt outside the device.
NYX_EXPORT std::optional<std::string> imageDevicePath(const void* address);

} // namespace device
