// Theme discovery and choice.
#include "Themes.h"

#include "PreviewOptions.h"
#include "foundation/DeviceFs.h"
#include "nyxtone/AddOnPaths.h"

#include <algorithm>

namespace preview {
namespace {

using nyx::plist::Kind;
using nyx::plist::Node;

// The limit counts bytes and is inclusive: a name of 64 passes, one of 65 is passed over.
constexpr size_t kMaxThemeNameBytes = 64;

// Changes only A to Z and leaves other bytes alone, so the result does not depend on the locale.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return s;
}

// The empty test comes before front(), which needs a character. A byte of 0x80 or more fails
// whether char is signed (it is negative, so not above a space) or unsigned (it is not below
// 0x7f).
bool namesAFile(const std::string& name) {
    if (name.empty() || name.size() > kMaxThemeNameBytes || name.front() == '.') {
        return false;
    }
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return c > ' ' && c < 0x7f && c != '/' && c != '\\'; });
}

// Why the entry cannot be a column, or "" when it can.
std::string unusable(const std::string& name, const Node& value) {
    if (!namesAFile(name)) {
        return "its name cannot name a file";
    }
    if (lower(name) != name) {
        return "its name has capitals, and the add-on looks themes up in lower case";
    }
    // Lower-case spellings are enough here, since "Before" or "CUSTOM" was already refused for its
    // capitals.
    if (name == "before" || name == "custom") {
        return "its name is that of another column of the preview";
    }
    if (value.kind() != Kind::Dictionary) {
        return "it is not a dictionary of colours";
    }
    return "";
}

} // namespace

ThemeList themesOf(const Node& root) {
    ThemeList list;
    if (root.kind() != Kind::Dictionary) {
        list.error = "the theme file is not a dictionary";
        return list;
    }
    for (const auto& [name, value] : root.dictionary()) {
        std::string reason = unusable(name, value);
        if (reason.empty()) {
            list.names.push_back(name);
        } else {
            list.skipped.push_back({name, std::move(reason)});
        }
    }
    // An empty dictionary ends here too. The skipped entries stay in the list beside the error, so
    // a caller can still say why each was passed over.
    if (list.names.empty()) {
        list.error = "the theme file names no usable theme";
    }
    return list;
}

std::optional<Node> readInstalledThemeFile(const std::string& hostRoot) {
    const files::UniqueFd fd = device::DeviceFs(hostRoot).openFile(nyxtone::kThemePath);
    return fd ? nyx::plist::readFd(fd.get()) : std::nullopt;
}

ThemeList readInstalledThemes(const std::string& hostRoot) {
    const std::optional<Node> root = readInstalledThemeFile(hostRoot);
    if (!root) {
        ThemeList list;
        list.error = std::string("the installed theme file ") + nyxtone::kThemePath +
                     " cannot be read as a property list";
        return list;
    }
    return themesOf(*root);
}

ThemeChoice chooseThemes(const std::vector<std::string>& installed,
                         const std::vector<std::string>& requested) {
    ThemeChoice choice;
    // Every request is checked before any name is chosen, so a choice with an error has no names.
    for (const std::string& asked : requested) {
        if (std::find(installed.begin(), installed.end(), lower(asked)) == installed.end()) {
            choice.error = "no theme named \"" + asked + "\" (the installed themes are " +
                           joinNames(installed) + ")";
            return choice;
        }
    }
    // Walking the installed list gives its order and drops repeats: with "dark" and "mint"
    // installed, asking for "Mint", "dark", "MINT" gives "dark", "mint". Only the request is
    // lowered, so installed names must already be lower case, as themesOf ensures.
    for (const std::string& name : installed) {
        const bool asked = std::any_of(requested.begin(), requested.end(),
                                       [&](const std::string& r) { return lower(r) == name; });
        if (requested.empty() || asked) {
            choice.names.push_back(name);
        }
    }
    return choice;
}

} // namespace preview
