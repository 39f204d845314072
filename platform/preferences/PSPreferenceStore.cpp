// The per-domain preference files of the Preferences framework.
#include "PSPreferenceStore.h"

#include "foundation/NSLog.h"
#include "foundation/PropertyListObjects.h"

#include <cerrno>
#include <cstring>

namespace preferences {

namespace {

// Enough to find a free name among the files a user could have set aside
// by hand, few enough that a folder full of them costs nothing noticeable.
constexpr int kAsideAttempts = 64;

std::string asideName(const std::string& name, int attempt) {
    std::string aside = name + ".unreadable";
    return attempt == 0 ? aside : aside + "-" + std::to_string(attempt + 1);
}

} // namespace

std::optional<std::string> preferenceFilePath(std::string_view domain) {
    const bool refused = domain.empty() || domain.find('/') != std::string_view::npos ||
                         domain.find('\0') != std::string_view::npos ||
                         domain.find("..") != std::string_view::npos || domain == ".";
    if (refused) {
        return std::nullopt;
    }
    return std::string(kPreferencesFolder) + "/" + std::string(domain) + ".plist";
}

std::optional<std::string> checkedPreferenceFilePath(std::string_view domain) {
    std::optional<std::string> path = preferenceFilePath(domain);
    if (!path) {
        // The domain may hold a NUL; what is logged stops there.
        NSLog("Preferences: refused the domain \"%s\": it names no file of %s",
              std::string(domain).c_str(), std::string(kPreferencesFolder).c_str());
    }
    return path;
}

namespace {

Ref<NSMutableDictionary> readDictionary(const device::DeviceFs& fs, const std::string& path) {
    return objc_cast<NSMutableDictionary>(foundation::readPropertyList(fs, path, true));
}

// Whether `stored`, an entry's value or nil, is already what storing
// `value` would write (both missing, or the same property-list text), so
// that the file needs no rewriting: a pane that writes the file itself
// before passing the change on to the framework then costs one write, not
// two.
bool holdsAlready(objc_object* stored, objc_object* value) {
    if (!stored || !value) {
        return !stored && !value;
    }
    const std::optional<std::string> now = foundation::xmlPropertyList(stored);
    return now && now == foundation::xmlPropertyList(value);
}

// holdsAlready for the file at `path`, answered from its one entry under
// `key` without making objects of the others; false as well when the file
// is missing or unreadable, which a change has to look at more closely.
bool fileHoldsAlready(const device::DeviceFs& fs, const std::string& path, std::string_view key,
                      objc_object* value) {
    const std::optional<Ref<objc_object>> stored = foundation::readPropertyListEntry(fs, path, key);
    return stored && holdsAlready(stored->get(), value);
}

} // namespace

Ref<NSMutableDictionary> PSPreferenceStore::entries(std::string_view domain) const {
    const std::optional<std::string> path = checkedPreferenceFilePath(domain);
    if (!path) {
        return nullptr;
    }
    Ref<NSMutableDictionary> read = readDictionary(fs_, *path);
    return read ? read : NSMutableDictionary::dictionary();
}

Ref<objc_object> PSPreferenceStore::value(std::string_view domain, std::string_view key) const {
    Ref<NSMutableDictionary> all = entries(domain);
    return all ? all->objectForKey(key) : nullptr;
}

bool PSPreferenceStore::keepAside(const std::string& path) const {
    const size_t slash = path.find_last_of('/');
    const std::string folder = path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    for (int attempt = 0; attempt < kAsideAttempts; ++attempt) {
        const std::string aside = asideName(name, attempt);
        if (fs_.renameInFolder(folder, name, aside)) {
            NSLog("Preferences: %s could not be read; kept as %s/%s", path.c_str(), folder.c_str(),
                  aside.c_str());
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    NSLog("Preferences: %s could not be read nor kept aside (%s); left as it is", path.c_str(),
          std::strerror(errno));
    return false;
}

bool PSPreferenceStore::readForChange(const std::string& path,
                                      Ref<NSMutableDictionary>& read) const {
    read = readDictionary(fs_, path);
    if (read) {
        return true;
    }
    read = NSMutableDictionary::dictionary();
    return keepUnreadableAside(path);
}

bool PSPreferenceStore::keepUnreadableAside(const std::string& path) const {
    if (!fs_.status(path)) {
        if (errno == ENOENT) {
            return true;
        }
        NSLog("Preferences: %s cannot be looked at (%s); left as it is", path.c_str(),
              std::strerror(errno));
        return false;
    }
    return keepAside(path);
}

bool PSPreferenceStore::setValue(std::string_view domain, std::string_view key,
                                 objc_object* value) const {
    const std::optional<std::string> path = checkedPreferenceFilePath(domain);
    if (!path) {
        return false;
    }
    if (fileHoldsAlready(fs_, *path, key, value)) {
        return true;
    }
    Ref<NSMutableDictionary> all;
    if (!readForChange(*path, all)) {
        return false;
    }
    if (holdsAlready(all->objectForKey(key).get(), value)) {
        return true;
    }
    if (value) {
        all->setObject(value, key);
    } else {
        all->removeObjectForKey(NSString::make(key).get());
    }
    const std::optional<std::string> xml = foundation::xmlPropertyList(all.get());
    if (!xml) {
        NSLog("Preferences: the value for \"%s\" cannot be stored in a property list; %s is "
              "unchanged",
              std::string(key).c_str(), path->c_str());
        return false;
    }
    // The folder is made only for the first file, so that a change costs
    // one write and no walk of the folders above it.
    const bool written =
        fs_.writeFile(*path, *xml) ||
        (errno == ENOENT && fs_.makeFolders(kPreferencesFolder) && fs_.writeFile(*path, *xml));
    if (!written) {
        NSLog("Preferences: writing %s failed (%s)", path->c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace preferences
