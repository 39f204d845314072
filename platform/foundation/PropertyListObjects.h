// Property lists as Foundation objects: NSString, NSNumber, NSData, NSDate,
// NSArray and NSDictionary, read from and written to device files through
// the codec in plist/ (docs/plist.md).
#pragma once

#include "DeviceFs.h"
#include "NSDictionary.h"

#include <functional>
#include <optional>
#include <string>

namespace foundation {

// The object tree of a property-list file at a device path, or nil when the
// file is missing, unreadable, malformed, too large or refused by the codec.
// Containers come back immutable; `mutableRoot` makes the root dictionary or
// array mutable, as +[NSMutableDictionary dictionaryWithContentsOfFile:] does.
NYX_EXPORT Ref<objc_object> readPropertyList(std::string_view devicePath, bool mutableRoot);
// The same, on the device that `fs` opens.
NYX_EXPORT Ref<objc_object> readPropertyList(const device::DeviceFs& fs,
                                             std::string_view devicePath, bool mutableRoot);

// The entry under `key` of the dictionary readPropertyList(fs, devicePath,
// ...) would answer: nullopt when it would answer nil or anything but a
// dictionary; else the entry's value (containers immutable), or nil when the
// dictionary has none. Every read goes to the file; of a plain XML file only
// that value becomes an object.
NYX_EXPORT std::optional<Ref<objc_object>> readPropertyListEntry(const device::DeviceFs& fs,
                                                                 std::string_view devicePath,
                                                                 std::string_view key);

// The immutable dictionary of a file that an app reads while it launches
// (the loader's filters, an add-on's preference and theme files), under the
// codec's tighter launch limits: at most 3 MiB and 16 Ki values, so that no
// file on the device can make a launch cost more than a few MiB
// (docs/plist.md). Nil as for readPropertyList, and for a root that is not
// a dictionary. The platform's +dictionaryWithContentsOfFile: has no such
// bound; this is the stand-in's form of reading a file of known small size.
NYX_EXPORT Ref<NSDictionary> readLaunchDictionary(std::string_view devicePath);
// The same, on the device that `fs` opens.
NYX_EXPORT Ref<NSDictionary> readLaunchDictionary(const device::DeviceFs& fs,
                                                  std::string_view devicePath);

// The entry of the dictionary readLaunchDictionary(devicePath) would answer
// under the key `isKey` picks, under the same limits: nullopt when it would
// answer nil; else the entry's value (containers immutable), or nil when
// the dictionary has no such key. `isKey` is asked with each key of the
// dictionary (UTF-8, in file order, possibly more than once) and answers
// true for one at most. Of a binary or plain XML file only that value
// becomes objects, which is what a launch that wants one entry of a larger
// file pays for.
NYX_EXPORT std::optional<Ref<objc_object>>
readLaunchDictionaryEntry(std::string_view devicePath,
                          const std::function<bool(std::string_view key)>& isKey);

// The XML property list of `root`, or nullopt when the tree holds anything
// a property list cannot carry (a non-string key, an object of another
// class), anything XML cannot carry (a lone surrogate, a control character,
// a date outside the years 0000 to 9999), or nests deeper than 512 levels
// (a container holding itself).
NYX_EXPORT std::optional<std::string> xmlPropertyList(objc_object* root);

// Writes xmlPropertyList(root) at a device path of the current device,
// atomically. False, with the file left as it was, when there is no XML for
// the tree or the file cannot be written.
NYX_EXPORT bool writePropertyList(objc_object* root, std::string_view devicePath);

} // namespace foundation
