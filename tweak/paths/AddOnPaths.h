// Where the add-on's files live on a device: what the package installs and
// what the add-on reads while Messenger launches. The installer, the preview
// and the add-on itself name these paths from here and nowhere else.
#pragma once

namespace nyxtone {

// The loader's folder, where the package puts the library and its filter.
inline constexpr const char* kDynamicLibrariesPath = "/Library/MobileSubstrate/DynamicLibraries";
inline constexpr const char* kLibraryPath =
    "/Library/MobileSubstrate/DynamicLibraries/nyxtone.dylib";
inline constexpr const char* kFilterPath =
    "/Library/MobileSubstrate/DynamicLibraries/nyxtone.plist";
// The add-on's resource bundle, which holds the installed themes.
inline constexpr const char* kResourceBundlePath =
    "/Library/MobileSubstrate/DynamicLibraries/com.larkspan.nyxtone.bundle";
inline constexpr const char* kThemePath =
    "/Library/MobileSubstrate/DynamicLibraries/com.larkspan.nyxtone.bundle/themes.plist";

// The settings bundle, and the Settings app's entry that names it.
inline constexpr const char* kSettingsBundlePath =
    "/Library/PreferenceBundles/nyxtonesettings.bundle";
inline constexpr const char* kSettingsEntryPath =
    "/Library/PreferenceLoader/Preferences/nyxtonesettings.plist";

// The settings the Settings app writes and the add-on reads.
inline constexpr const char* kPreferenceFolder = "/var/mobile/Library/Preferences";
inline constexpr const char* kPreferencePath =
    "/var/mobile/Library/Preferences/com.larkspan.nyxtonesettings.plist";

} // namespace nyxtone
