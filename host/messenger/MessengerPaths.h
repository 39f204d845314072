// Where the simulated Messenger lives on the device.
#pragma once

namespace messenger {

inline constexpr const char* kBundleIdentifier = "com.facebook.Messenger";
inline constexpr const char* kBundlePath =
    "/var/containers/Bundle/Application/5E1C0A7E-0000-4000-8000-00000000A11A/Messenger.app";
inline constexpr const char* kFrameworkPath =
    "/var/containers/Bundle/Application/5E1C0A7E-0000-4000-8000-00000000A11A/Messenger.app/"
    "Frameworks/FBSharedDynamicFramework.framework";

} // namespace messenger
