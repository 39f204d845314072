// The device's apps, found by listing their folders and reading their
// Info.plist files; the journal of URLs delivered to each.
#include "InstalledApps.h"

#include "NSArray.h"
#include "PropertyListObjects.h"

#include <algorithm>
#include <cerrno>
#include <sys/file.h>
#include <unistd.h>

namespace apps {
namespace {

constexpr size_t kMaxFolderEntries = 4096;

bool isAsciiAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A name that can stand as one folder of the device: never "/", "..", a NUL
// or another separator.
bool isUsableIdentifier(std::string_view id) {
    // The name becomes one component of a path. Refusing a leading '.' rules out "." and "..";
    // dots further in are harmless because '/' is not allowed.
    if (id.empty() || id.size() > 255 || id[0] == '.') {
        return false;
    }
    return std::all_of(id.begin(), id.end(),
                       [](char c) { return isAsciiAlnum(c) || c == '.' || c == '-'; });
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Written out rather than calling tolower, whose answer depends on the locale. Bytes outside A
    // to Z compare as they are.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// A folder that cannot be listed counts as empty. The cut comes before the sort, so it bounds that
// work too; sorting makes the result independent of the order in which the folder gives its names.
std::vector<std::string> sortedNames(const device::DeviceFs& fs, const std::string& folder) {
    std::vector<std::string> names = fs.folderNames(folder).value_or(std::vector<std::string>{});
    if (names.size() > kMaxFolderEntries) {
        names.resize(kMaxFolderEntries);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The property list may hold a value of any type at each level. One that is not of the expected
// type is passed over, and the remaining entries still count.
std::vector<std::string> declaredSchemes(NSDictionary* info) {
    std::vector<std::string> schemes;
    NSArray* types = objc_cast<NSArray>(info->objectForKey("CFBundleURLTypes").get());
    if (!types) {
        return schemes;
    }
    for (const Ref<objc_object>& type : types->elements()) {
        NSDictionary* entry = objc_cast<NSDictionary>(type.get());
        NSArray* list =
            entry ? objc_cast<NSArray>(entry->objectForKey("CFBundleURLSchemes").get()) : nullptr;
        if (!list) {
            continue;
        }
        for (const Ref<objc_object>& scheme : list->elements()) {
            if (NSString* s = objc_cast<NSString>(scheme.get())) {
                schemes.push_back(s->text());
            }
        }
    }
    return schemes;
}

void addApp(const device::DeviceFs& fs, const std::string& bundlePath,
            std::vector<InstalledApp>& apps) {
    if (!bundlePath.ends_with(".app")) {
        return;
    }
    Ref<NSDictionary> info = foundation::readLaunchDictionary(fs, bundlePath + "/Info.plist");
    NSString* id =
        info ? objc_cast<NSString>(info->objectForKey("CFBundleIdentifier").get()) : nullptr;
    if (!id || !isUsableIdentifier(id->text())) {
        return;
    }
    apps.push_back({bundlePath, id->text(), declaredSchemes(info.get())});
}

// Keeps "no journal yet" (an empty string) apart from "cannot be read" (nullopt). deliverURL
// writes the whole journal back, so taking an unreadable one for empty would wipe out the URLs in
// it.
std::optional<std::string> readJournal(const device::DeviceFs& fs, const std::string& path) {
    files::UniqueFd fd = fs.openFile(path);
    if (!fd) {
        return errno == ENOENT ? std::optional<std::string>("") : std::nullopt;
    }
    return files::readAll(fd.get(), kMaxOpenedURLsBytes);
}

} // namespace

std::vector<InstalledApp> installedApps(const device::DeviceFs& fs) {
    std::vector<InstalledApp> apps;
    for (const std::string& name : sortedNames(fs, kSystemAppsPath)) {
        addApp(fs, std::string(kSystemAppsPath) + "/" + name, apps);
    }
    // Installed apps lie one level deeper than system apps: each container folder is listed in
    // turn for the bundle inside it.
    for (const std::string& container : sortedNames(fs, kInstalledAppsPath)) {
        const std::string folder = std::string(kInstalledAppsPath) + "/" + container;
        for (const std::string& name : sortedNames(fs, folder)) {
            addApp(fs, folder + "/" + name, apps);
        }
    }
    return apps;
}

// Scans the device afresh at each call. The first match wins, so a system app comes before an
// installed one that declares the same scheme.
std::optional<InstalledApp> appForScheme(const device::DeviceFs& fs, std::string_view scheme) {
    for (InstalledApp& app : installedApps(fs)) {
        for (const std::string& declared : app.schemes) {
            if (equalsIgnoringCase(declared, scheme)) {
                return std::move(app);
            }
        }
    }
    return std::nullopt;
}

// Puts the identifier into the path unchecked; deliverURL and openedURLs check it before they come
// here.
std::string dataFolderPath(std::string_view bundleIdentifier) {
    return std::string(kDataContainersPath) + "/" + std::string(bundleIdentifier);
}

std::string openedURLsPath(std::string_view bundleIdentifier) {
    return dataFolderPath(bundleIdentifier) + "/Library/OpenedURLs.txt";
}

bool deliverURL(const device::DeviceFs& fs, const InstalledApp& app, std::string_view url) {
    // A line break inside the URL would be read back as two entries. The explicit length 3 is
    // needed to include the NUL, which would otherwise end the literal.
    if (!isUsableIdentifier(app.bundleIdentifier) ||
        url.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos) {
        errno = EINVAL;
        return false;
    }
    const std::string journal = openedURLsPath(app.bundleIdentifier);
    const std::string folder = journal.substr(0, journal.find_last_of('/'));
    if (!fs.makeFolders(folder)) {
        return false;
    }
    // The lock is on the folder because writing replaces the journal: a lock on the old file would
    // not hold back a process that opens the new one.
    const files::UniqueFd lock = fs.openFolder(folder);
    if (!lock) {
        return false;
    }
    // flock waits for its turn, and a signal can interrupt the wait; only then is it tried again.
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    // The lock goes with the descriptor, after the write.
    std::optional<std::string> bytes = readJournal(fs, journal);
    if (!bytes) {
        return false;
    }
    // The 1 is for the closing "\n". The limit is 1048576 bytes, so a journal of 1048570 has room
    // for a URL of 5 bytes but not of 6.
    if (bytes->size() + url.size() + 1 > kMaxOpenedURLsBytes) {
        errno = EFBIG;
        return false;
    }
    // Without this, a last line that lacks its "\n" would run together with the new URL.
    if (!bytes->empty() && bytes->back() != '\n') {
        *bytes += '\n';
    }
    bytes->append(url);
    *bytes += '\n';
    return fs.writeFile(journal, *bytes, 0644);
}

std::vector<std::string> openedURLs(const device::DeviceFs& fs, std::string_view bundleIdentifier) {
    std::vector<std::string> urls;
    if (!isUsableIdentifier(bundleIdentifier)) {
        return urls;
    }
    // An unreadable journal gives an empty list here, since nothing is written back.
    const std::string bytes = readJournal(fs, openedURLsPath(bundleIdentifier)).value_or("");
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = bytes.find('\n', start);
        const size_t stop = end == std::string::npos ? bytes.size() : end;
        // Empty lines are skipped, and a last line without "\n" still counts: "a\n\nb" gives "a"
        // and "b".
        if (stop > start) {
            urls.emplace_back(bytes, start, stop - start);
        }
        start = stop + 1;
    }
    return urls;
}

} // namespace apps
