// The package manager's part of the installer: a checked .deb written onto
// the device, the package database kept, and removal by the package's list.
#include "PackageInstall.h"

#include "Deb.h"
#include "Install.h"
#include "foundation/DeviceFs.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace install {
namespace {

// The database's files are the device's: bounded like any input.
constexpr size_t kDatabaseFileBytes = 16u << 20;
constexpr size_t kListFiles = 4096;
constexpr size_t kListBytes = 64u << 20; // every list together
// The first line of every list, as a package manager writes it.
constexpr const char* kRootEntry = "/.";

std::string failure(const std::string& what, const std::string& devicePath) {
    return what + " " + devicePath + " on the device: " + std::strerror(errno);
}

std::string parentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

std::string listPath(const std::string& package) {
    return std::string(kInfoFolder) + "/" + package + ".list";
}

// The file's bytes; nullopt with `missing` set when there is none, nullopt
// alone when it cannot be read or is larger than the bound.
std::optional<std::string> readDeviceFile(const device::DeviceFs& onDevice, const std::string& path,
                                          bool& missing) {
    missing = false;
    files::UniqueFd fd = onDevice.openFile(path);
    if (!fd) {
        missing = errno == ENOENT;
        return std::nullopt;
    }
    return files::readAll(fd.get(), kDatabaseFileBytes);
}

// What the entry at a device path is, the entry itself (a link is not
// followed): its st_mode's type, 0 when there is nothing, nullopt when its
// folder cannot be reached inside the device.
std::optional<mode_t> entryType(const device::DeviceFs& onDevice, const std::string& path) {
    files::UniqueFd folder = onDevice.openFolder(parentOf(path));
    if (!folder) {
        return errno == ENOENT ? std::optional<mode_t>(0) : std::nullopt;
    }
    struct stat st {};
    if (::fstatat(folder.get(), baseOf(path).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? std::optional<mode_t>(0) : std::nullopt;
    }
    return st.st_mode & S_IFMT;
}

// --- The status file --------------------------------------------------------

struct Stanza {
    std::string package;
    std::string text; // its lines, each ending with "\n"
};

std::vector<Stanza> parseStatus(const std::string& text) {
    std::vector<Stanza> stanzas;
    Stanza current;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty()) {
            if (!current.text.empty()) {
                stanzas.push_back(std::move(current));
            }
            current = {};
            continue;
        }
        if (line.starts_with("Package:")) {
            current.package = line.substr(8);
            current.package.erase(0, current.package.find_first_not_of(" \t"));
        }
        current.text += line + "\n";
    }
    if (!current.text.empty()) {
        stanzas.push_back(std::move(current));
    }
    return stanzas;
}

std::string statusText(const std::vector<Stanza>& stanzas) {
    std::string text;
    for (const Stanza& s : stanzas) {
        text += s.text + "\n";
    }
    return text;
}

// Package and Status first, then the control file's fields in its order.
std::string stanzaOf(const Package& package) {
    std::string text =
        "Package: " + package.field("Package") + "\n" + "Status: install ok installed\n";
    for (const auto& [name, value] : package.fields) {
        if (name != "Package" && name != "Status") {
            text += name + ": " + value + "\n";
        }
    }
    return text;
}

// --- The lists --------------------------------------------------------------

struct Database {
    std::vector<Stanza> stanzas;
    std::vector<std::string> ownList;        // the package's own list, empty when none
    std::map<std::string, std::string> owns; // path -> another package listing it
};

std::vector<std::string> listLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        if (end > at) {
            lines.push_back(text.substr(at, end - at));
        }
        at = end + 1;
    }
    return lines;
}

std::string readDatabase(const device::DeviceFs& onDevice, const std::string& package,
                         Database& db) {
    bool missing = false;
    std::optional<std::string> status = readDeviceFile(onDevice, kStatusPath, missing);
    if (!status && !missing) {
        return failure("cannot read", kStatusPath);
    }
    db.stanzas = parseStatus(status.value_or(""));
    std::optional<std::vector<std::string>> names = onDevice.folderNames(kInfoFolder);
    if (!names) {
        return errno == ENOENT ? "" : failure("cannot list", kInfoFolder);
    }
    if (names->size() > kListFiles) {
        return std::string(kInfoFolder) + " on the device holds more than " +
               std::to_string(kListFiles) + " files";
    }
    std::sort(names->begin(), names->end());
    size_t listBytes = 0;
    for (const std::string& name : *names) {
        if (!name.ends_with(".list")) {
            continue;
        }
        const std::string owner = name.substr(0, name.size() - 5);
        const std::string path = std::string(kInfoFolder) + "/" + name;
        std::optional<std::string> text = readDeviceFile(onDevice, path, missing);
        if (!text) {
            return failure("cannot read", path);
        }
        listBytes += text->size();
        if (listBytes > kListBytes) {
            return std::string("the file lists in ") + kInfoFolder +
                   " on the device hold more than " + std::to_string(kListBytes >> 20) + " MiB";
        }
        std::vector<std::string> lines = listLines(*text);
        if (owner == package) {
            db.ownList = std::move(lines);
            continue;
        }
        for (std::string& line : lines) {
            db.owns.emplace(std::move(line), owner);
        }
    }
    return "";
}

// The paths a list names, folders and all, a package manager's way: "/."
// first, then each member after the folders it lies in.
std::vector<std::string> listOf(const Package& package) {
    std::vector<std::string> list = {kRootEntry};
    std::set<std::string> listed;
    for (const PackageMember& m : package.members) {
        for (size_t slash = m.path.find('/', 1); slash != std::string::npos;
             slash = m.path.find('/', slash + 1)) {
            if (std::string folder = m.path.substr(0, slash); listed.insert(folder).second) {
                list.push_back(folder);
            }
        }
        if (listed.insert(m.path).second) {
            list.push_back(m.path);
        }
    }
    return list;
}

std::string listText(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& path : list) {
        text += path + "\n";
    }
    return text;
}

// Takes away what `paths` names, deepest first: a file or link unless
// another package lists it, a folder when no other package lists it and it
// is empty. What is already gone is passed over.
std::string takeAway(const device::DeviceFs& onDevice, std::vector<std::string> paths,
                     const std::map<std::string, std::string>& owns) {
    std::sort(paths.begin(), paths.end(), std::greater<>());
    for (const std::string& path : paths) {
        if (path == kRootEntry || path == "/" || owns.contains(path)) {
            continue;
        }
        files::UniqueFd folder = onDevice.openFolder(parentOf(path));
        struct stat st {};
        const std::string base = baseOf(path);
        if (!folder || ::fstatat(folder.get(), base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        const bool isFolder = S_ISDIR(st.st_mode);
        if (::unlinkat(folder.get(), base.c_str(), isFolder ? AT_REMOVEDIR : 0) != 0 &&
            !(isFolder && (errno == ENOTEMPTY || errno == EEXIST))) {
            return failure("cannot remove", path);
        }
    }
    return "";
}

// A list is the device's: every path in it must be one the package could
// have installed, or the removal would reach another part of the device.
std::string checkList(const std::vector<std::string>& list, const std::string& package) {
    const PackagePlaces& places = PackagePlaces::nyxtone();
    for (const std::string& path : list) {
        if (path == kRootEntry) {
            continue;
        }
        const std::optional<std::string> plain = memberDevicePath(path);
        if (!path.starts_with('/') || plain != path ||
            !(places.allowsFile(path) || places.allowsFolder(path))) {
            return "the file list of " + package + " names " + path +
                   ", which is not one of the package's places; nothing was removed";
        }
    }
    return "";
}

// What would stop a member being written: a file another package lists,
// or an entry of the other kind (a folder where the member is a file, a
// file or link where it is a folder).
std::string checkTargets(const device::DeviceFs& onDevice, const Package& package,
                         const Database& db) {
    for (const PackageMember& m : package.members) {
        const std::string name = "member ." + m.path;
        if (const auto it = db.owns.find(m.path); it != db.owns.end() && !m.folder) {
            return name + " is a file of the package " + it->second + " on the device";
        }
        const std::optional<mode_t> type = entryType(onDevice, m.path);
        if (!type) {
            return failure("cannot reach", m.path);
        }
        if (*type == 0) {
            continue;
        }
        if (m.folder && *type != S_IFDIR) {
            return name + " is a folder, and the device has something else there";
        }
        if (!m.folder && *type == S_IFDIR) {
            return name + " is a file, and the device has a folder there";
        }
    }
    return "";
}

// Writes the members; on a failure takes away again what this install
// made where nothing was (files replaced keep their new contents).
std::string writeMembers(const device::DeviceFs& onDevice, const Package& package,
                         const std::vector<std::string>& list) {
    std::vector<std::string> made;
    for (const std::string& path : list) {
        if (path != kRootEntry && entryType(onDevice, path) == mode_t(0)) {
            made.push_back(path);
        }
    }
    for (const PackageMember& m : package.members) {
        std::string e;
        if (m.folder) {
            e = onDevice.makeFolders(m.path) ? "" : failure("cannot make the folder", m.path);
        } else if (!onDevice.makeFolders(parentOf(m.path))) {
            e = failure("cannot make the folder", parentOf(m.path));
        } else if (!onDevice.writeFile(m.path, m.bytes, m.mode)) {
            e = failure("cannot write", m.path);
        }
        if (!e.empty()) {
            takeAway(onDevice, made, {});
            return e;
        }
    }
    return "";
}

std::string writeDatabase(const device::DeviceFs& onDevice, const std::string& package,
                          const std::vector<Stanza>& stanzas,
                          const std::vector<std::string>* list) {
    if (!onDevice.makeFolders(kInfoFolder)) {
        return failure("cannot make the folder", kInfoFolder);
    }
    const std::string path = listPath(package);
    if (list && !onDevice.writeFile(path, listText(*list), 0644)) {
        return failure("cannot write", path);
    }
    if (!onDevice.writeFile(kStatusPath, statusText(stanzas), 0644)) {
        return failure("cannot write", kStatusPath);
    }
    if (!list) {
        return takeAway(onDevice, {path}, {});
    }
    return "";
}

std::string makeRoot(const std::string& root) {
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    return ec ? "cannot make the device root " + root + ": " + ec.message() : "";
}

} // namespace

bool isPackageName(const std::string& name) {
    if (name.size() < 2 || !(std::islower(static_cast<unsigned char>(name[0])) ||
                             std::isdigit(static_cast<unsigned char>(name[0])))) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    });
}

std::string installDeb(const std::string& root, const std::string& debPath) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(debPath, ec);
    if (ec) {
        return "cannot read " + debPath + ": " + ec.message();
    }
    if (size > limits::kArchiveBytes) {
        return debPath + ": larger than " + std::to_string(limits::kArchiveBytes >> 20) + " MiB";
    }
    std::optional<std::string> bytes = readHostFile(debPath);
    if (!bytes) {
        return "cannot read " + debPath;
    }
    ReadPackage read = readPackage(*bytes, debPath, NYX_PACKAGE_NAME, PackagePlaces::nyxtone());
    bytes.reset();
    if (!read.package) {
        return read.error + "; nothing was installed";
    }
    const Package& package = *read.package;
    if (std::string e = makeRoot(root); !e.empty()) {
        return e;
    }
    const device::DeviceFs onDevice(root);
    Database db;
    if (std::string e = readDatabase(onDevice, NYX_PACKAGE_NAME, db); !e.empty()) {
        return e;
    }
    if (std::string e = checkTargets(onDevice, package, db); !e.empty()) {
        return debPath + ": " + e + "; nothing was installed";
    }
    const std::vector<std::string> list = listOf(package);
    if (std::string e = writeMembers(onDevice, package, list); !e.empty()) {
        return e;
    }
    // An earlier version's files that this one no longer has.
    const std::set<std::string> kept(list.begin(), list.end());
    std::vector<std::string> gone;
    for (const std::string& path : db.ownList) {
        if (!kept.contains(path) && checkList({path}, NYX_PACKAGE_NAME).empty()) {
            gone.push_back(path);
        }
    }
    if (std::string e = takeAway(onDevice, gone, db.owns); !e.empty()) {
        return e;
    }
    std::erase_if(db.stanzas, [](const Stanza& s) { return s.package == NYX_PACKAGE_NAME; });
    db.stanzas.push_back({NYX_PACKAGE_NAME, stanzaOf(package)});
    return writeDatabase(onDevice, NYX_PACKAGE_NAME, db.stanzas, &list);
}

std::string removePackage(const std::string& root, const std::string& package) {
    if (!isPackageName(package)) {
        return "\"" + package + "\" cannot name a package";
    }
    // Only this add-on's places are known here (PackagePlaces), so only its
    // package is taken away.
    if (package != NYX_PACKAGE_NAME) {
        return "only the package " + std::string(NYX_PACKAGE_NAME) + " is removed here, not " +
               package;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        return "the device root " + root + " is not a folder";
    }
    const device::DeviceFs onDevice(root);
    Database db;
    if (std::string e = readDatabase(onDevice, package, db); !e.empty()) {
        return e;
    }
    const auto stanza = std::find_if(db.stanzas.begin(), db.stanzas.end(),
                                     [&](const Stanza& s) { return s.package == package; });
    if (stanza == db.stanzas.end() && db.ownList.empty()) {
        return "the package " + package + " is not installed on the device";
    }
    if (std::string e = checkList(db.ownList, package); !e.empty()) {
        return e;
    }
    if (std::string e = takeAway(onDevice, db.ownList, db.owns); !e.empty()) {
        return e;
    }
    if (stanza != db.stanzas.end()) {
        db.stanzas.erase(stanza);
    }
    return writeDatabase(onDevice, package, db.stanzas, nullptr);
}

} // namespace install
