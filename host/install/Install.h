// Lays the package and the simulated Messenger out on a device root, as the
// package manager and the app store would on a device:
//
//   Library/MobileSubstrate/DynamicLibraries/nyxtone.dylib, nyxtone.plist,
//       com.larkspan.nyxtone.bundle/themes.plist (both property lists in the binary form)
//   Library/PreferenceBundles/nyxtonesettings.bundle/ (the settings bundle: executable,
//       Info.plist, pane lists) and Library/PreferenceLoader/Preferences/nyxtonesettings.plist
//       (the Settings app's entry naming it)
//   usr/lib/libcolorpicker.dylib (the colour-picker library the add-on links)
//   usr/bin/killall, usr/libexec/backboardd (the device's own programs)
//   var/containers/Bundle/Application/.../Messenger.app/ (Info.plist, executable, the
//       named icons NAME.png, NAME@2x.png, NAME@3x.png,
//       Frameworks/FBSharedDynamicFramework.framework/)
//   var/mobile/Library/Preferences/com.larkspan.nyxtonesettings.plist (sample, on request)
//   Library/MobileSubstrate/DynamicLibraries/FLEX.dylib, Barmoji.dylib and their
//       filters (outside add-ons, on request)
//   Applications/Mail.app, Browser.app (the system's mail app for "mailto" and
//       browser for "http" and "https"), and on request the four social clients
//       under var/containers/Bundle/Application/ ("twitter", "tweetbot",
//       "twitterrific", "tweetings"); each with its data folder under
//       var/mobile/Containers/Data/Application/ (docs/urls.md)
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace install {

struct Options {
    bool package = true;                     // the add-on's files
    bool messenger = true;                   // the simulated Messenger app
    bool framework = true;                   // Messenger's shared framework inside the app
    std::vector<std::string> missingClasses; // classes the simulated Messenger build lacks
    bool samplePreferences = false;          // a preference file with the add-on enabled
    bool outsideAddOns = false;              // the debugging tool's and the emoji bar's add-ons
    bool systemApps = true;                  // the mail app and the browser
    bool socialClients = false;              // the four social-network clients
    bool systemPrograms = true;              // the device's killall and backboardd
};

// Installs onto the device at `root` (a host folder, made if needed). Every
// file is written inside that device, whatever links it holds; the process's
// current device (device::root()) plays no part and is left as it is, so
// several devices may be installed at once from threads of one process.
// Answers an empty string on success, otherwise what failed.
std::string installDevice(const std::string& root, const Options& options);

// The bytes of a file of the build (a host file), or nullopt when it cannot
// be read whole (it grew or shrank while being read, among others).
std::optional<std::string> readHostFile(const std::string& hostPath);

} // namespace install
