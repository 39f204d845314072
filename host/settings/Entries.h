// The Settings app's entries: one property list per preference bundle in the
// device's /Library/PreferenceLoader/Preferences, whose "entry" dictionary
// names the bundle, its pane's class and the title the pane is shown under.
//
//   std::vector<settings::Entry> entries = settings::loadEntries();
//   for (const settings::Entry& e : entries)
//       if (!e.error.empty()) std::fprintf(stderr, "Settings: %s\n", e.error.c_str());
//
// An entry is
//   { "entry" = { "bundle" = NAME;          /Library/PreferenceBundles/NAME.bundle
//                 "detail" = CLASS;         the pane's class; else the bundle's principal class
//                 "label" = TITLE;          the pane's name in the app
//                 "cell" = "PSLinkCell"; "isController" = true; } }
// Every path is a device path, resolved inside the device's root (links
// included), so nothing an entry names can load a file from outside it.
#pragma once

#include "preferences/PSListController.h"

#include <string>
#include <vector>

namespace settings {

inline constexpr const char* kEntryFolder = "/Library/PreferenceLoader/Preferences";
inline constexpr const char* kBundleFolder = "/Library/PreferenceBundles";

struct Entry {
    std::string file;      // the entry's device path
    std::string label;     // the title; the root pane's name
    std::string bundle;    // the bundle's device path
    std::string className; // the pane's class
    // The root pane, opened through a specifier whose properties are the
    // entry's (its "label" is the title); nil when the entry failed.
    Ref<PSListController> root;
    std::string error; // "FILE: why" when the entry failed
};

// Every entry of the device, in the order of their file names, each with
// its bundle loaded and its root pane made, or with the reason it could not
// be. Entries that fail do not stop the others. A label used by an earlier
// entry, or one holding "/" (which separates the panes of a path), fails.
std::vector<Entry> loadEntries();

} // namespace settings
