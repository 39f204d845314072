// The Preferences framework's own storage: one property-list file per
// domain, /var/mobile/Library/Preferences/DOMAIN.plist on the device, its
// root a dictionary of the domain's keys. Every read opens the file afresh;
// every change rewrites it whole, as an XML property list, through the
// device's atomic writer (device::DeviceFs::writeFile).
//
//   preferences::PSPreferenceStore store;     // the current device
//   store.setValue("com.example.app", "enabled", NSNumber::numberWithBool(false).get());
//   Ref<objc_object> v = store.value("com.example.app", "enabled");   // @NO
//
// What a change never does: write outside the Preferences folder (a domain
// that is empty, holds "/", ".." or a NUL is refused), or destroy a file it
// cannot read (such a file is first renamed to DOMAIN.plist.unreadable,
// or DOMAIN.plist.unreadable-N when that name is taken). Refusals and
// failed writes are logged with NSLog; nothing raises.
#pragma once

#include "foundation/DeviceFs.h"
#include "foundation/NSDictionary.h"

#include <optional>
#include <string>
#include <string_view>

namespace preferences {

inline constexpr std::string_view kPreferencesFolder = "/var/mobile/Library/Preferences";

// The device path of `domain`'s file, or nullopt for a domain that could
// name a file outside the Preferences folder or no file at all.
NYX_EXPORT std::optional<std::string> preferenceFilePath(std::string_view domain);
// The same, and a refused domain is logged with NSLog.
NYX_EXPORT std::optional<std::string> checkedPreferenceFilePath(std::string_view domain);

class NYX_EXPORT PSPreferenceStore {
public:
    PSPreferenceStore() = default;
    explicit PSPreferenceStore(device::DeviceFs fs) : fs_(std::move(fs)) {}

    // The domain's entries as a new mutable dictionary: empty when the file
    // is missing or cannot be read as a dictionary, nil for a refused domain
    // (logged).
    Ref<NSMutableDictionary> entries(std::string_view domain) const;

    // The stored value, or nil when the domain, its file or the entry is
    // missing. A stored NO is a value like any other.
    Ref<objc_object> value(std::string_view domain, std::string_view key) const;

    // Stores `value` under `key` (nil removes the entry), keeping every other
    // entry of the file, and answers whether the file holds it now. A file
    // whose entry is already that value (the same property-list text), or
    // for nil has no such entry, is left as it is, unwritten. A file
    // that exists but cannot be read as a dictionary is renamed aside first;
    // when that fails the file is left alone and nothing is written.
    bool setValue(std::string_view domain, std::string_view key, objc_object* value) const;

    // For a writer of its own that could not read the preference file at
    // `path` (a device path) as a dictionary, before it writes a new one:
    // true when there is no file there, or when the file is now renamed
    // aside as a change through the store would rename it; false (logged)
    // when it is there and could be neither looked at nor moved, in which
    // case nothing should be written.
    bool keepUnreadableAside(const std::string& path) const;

private:
    // Whether the file at `path` was missing, readable (its entries in
    // `read`), or is now kept aside; false when it is there, unreadable and
    // could not be moved.
    bool readForChange(const std::string& path, Ref<NSMutableDictionary>& read) const;
    bool keepAside(const std::string& path) const;

    device::DeviceFs fs_;
};

} // namespace preferences
