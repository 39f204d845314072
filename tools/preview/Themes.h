// The themes a staged package installs, read from its theme file through
// the project's property-list codec, and the choice among them that the
// command line makes. A theme name becomes part of a file name in the
// user's folder, so only names that are safe there are taken.
//
//   ThemeList list = readInstalledThemes(deviceRoot);
//   ThemeChoice choice = chooseThemes(list.names, options.themes);
#pragma once

#include "PropertyList.h"

#include <optional>
#include <string>
#include <vector>

namespace preview {

struct SkippedTheme {
    std::string name;
    std::string reason;
};

struct ThemeList {
    std::vector<std::string> names; // in the file's order
    std::vector<SkippedTheme> skipped;
    std::string error; // the file itself is unusable
};

// The usable themes of a theme file's tree. An entry is passed over (with
// the reason) when its value is not a dictionary, when its name has
// capitals (the add-on looks themes up in lower case, so it is never
// selected), when the name cannot name a file (empty, a "/", a "\\", a space, a leading
// ".", anything but printable ASCII, over 64 bytes), and when it is
// "before" or "custom", the names of the other columns.
ThemeList themesOf(const nyx::plist::Node& root);

// The installed theme file of the device at `hostRoot`, read inside that
// device; nullopt when it cannot be read as a property list.
std::optional<nyx::plist::Node> readInstalledThemeFile(const std::string& hostRoot);

// The themes installed on the device at `hostRoot`, read inside that device.
ThemeList readInstalledThemes(const std::string& hostRoot);

struct ThemeChoice {
    std::vector<std::string> names;
    std::string error;
};

// The installed themes `requested` names (all of them when it is empty), in
// the installed order. A requested name matches an installed one whatever
// the case of its letters, as the add-on's look-up does; an unknown name is
// an error that lists the installed themes.
ThemeChoice chooseThemes(const std::vector<std::string>& installed,
                         const std::vector<std::string>& requested);

} // namespace preview
