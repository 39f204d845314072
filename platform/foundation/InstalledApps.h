// The apps installed on the device, the URL schemes they declare, and the
// journal through which an app receives the URLs opened for it.
//
//   device::DeviceFs fs;
//   if (std::optional<apps::InstalledApp> app = apps::appForScheme(fs, "mailto")) {
//       apps::deliverURL(fs, *app, "mailto:help@larkspan.example");
//   }
//   apps::openedURLs(fs, "sim.device.mail");   // {"mailto:help@larkspan.example"}
//
// An app is a folder NAME.app with an Info.plist naming its
// "CFBundleIdentifier": system apps sit in /Applications/, installed ones
// in /var/containers/Bundle/Application/UUID/. Its schemes are the
// "CFBundleURLSchemes" of every entry of its "CFBundleURLTypes". Every read
// and write stays inside the device (DeviceFs.h).
#pragma once

#include "DeviceFs.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace apps {

inline constexpr const char* kSystemAppsPath = "/Applications";
inline constexpr const char* kInstalledAppsPath = "/var/containers/Bundle/Application";
inline constexpr const char* kDataContainersPath = "/var/mobile/Containers/Data/Application";

struct InstalledApp {
    std::string bundlePath; // device path of NAME.app
    std::string bundleIdentifier;
    std::vector<std::string> schemes; // as declared
};

// Every app of the device with an identifier that can name its data folder
// (letters, digits, "." and "-", at most 255, not starting with "."): the
// system apps first, then the installed ones, each group in the order of
// their folders' names. Apps without one, or without a readable Info.plist,
// are left out. At most 4096 entries of each folder are looked at.
NYX_EXPORT std::vector<InstalledApp> installedApps(const device::DeviceFs& fs);

// The first app of installedApps that declares `scheme`, compared without
// regard to ASCII case; nullopt when none does.
NYX_EXPORT std::optional<InstalledApp> appForScheme(const device::DeviceFs& fs,
                                                    std::string_view scheme);

// The app's data folder, /var/mobile/Containers/Data/Application/IDENTIFIER,
// and the journal in it: Library/OpenedURLs.txt, one opened URL a line, in
// the order opened, each line the URL's text and "\n".
NYX_EXPORT std::string dataFolderPath(std::string_view bundleIdentifier);
NYX_EXPORT std::string openedURLsPath(std::string_view bundleIdentifier);

// The most a journal holds; a URL that would take it past this is refused.
inline constexpr size_t kMaxOpenedURLsBytes = 1 << 20;

// Appends `url` (which must hold no line break) to the app's journal, making
// its folders if needed. The journal is replaced whole through the device's
// atomic writer, so a reader sees it with or without the new line, never a
// part; appends from several processes are serialised by a lock on the
// journal's folder, so none is lost. False, with errno set, when the URL
// holds a line break (EINVAL), the journal would grow too large (EFBIG) or
// cannot be read or written.
NYX_EXPORT bool deliverURL(const device::DeviceFs& fs, const InstalledApp& app,
                           std::string_view url);

// The URLs in an app's journal, oldest first; empty when it has none.
NYX_EXPORT std::vector<std::string> openedURLs(const device::DeviceFs& fs,
                                               std::string_view bundleIdentifier);

} // namespace apps
