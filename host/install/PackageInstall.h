// Installing a .deb onto a device root as a package manager would, and
// taking it away again. The device's package database is where a package
// manager keeps it:
//
//   /var/lib/dpkg/status              one stanza per package: Package,
//                                     Status ("install ok installed"), then
//                                     the control file's other fields
//   /var/lib/dpkg/info/PACKAGE.list   every path the package installed,
//                                     folders included, one a line
//
//   std::string e = install::installDeb("/tmp/device", "nyxtone_0.1.0_iphoneos-arm64.deb");
//   std::string e = install::removePackage("/tmp/device", "com.larkspan.nyxtone");
//
// Both answer "" on success, otherwise one line saying what was refused or
// failed. Every file is read and written inside the device through
// device::DeviceFs, whatever links the device holds.
#pragma once

#include <string>

namespace install {

inline constexpr const char* kStatusPath = "/var/lib/dpkg/status";
inline constexpr const char* kInfoFolder = "/var/lib/dpkg/info";

// Reads the whole archive and checks every member first: nothing is
// written when any of it is refused. Replaces an installed version of the
// package (files it no longer has are taken away) and refuses to take over
// a file another package lists. The archive must be this add-on's package.
std::string installDeb(const std::string& root, const std::string& debPath);

// Takes away exactly what the package's list names: files, and folders
// that are then empty and that no other package lists; then its list and
// its stanza. Other packages' stanzas stay as they were, byte for byte.
std::string removePackage(const std::string& root, const std::string& package);

// Whether `name` can name a package: lower-case letters, digits, "+", "-"
// and ".", starting with a letter or digit, at least two characters.
bool isPackageName(const std::string& name);

} // namespace install
