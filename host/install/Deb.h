// A binary package (.deb) read whole into memory and checked before any of
// it is installed: its ar archive of debian-binary, control.tar and
// data.tar, the control file's fields and every member of the data.
//
//   install::ReadPackage read = install::readPackage(bytes, "nyxtone_0.1.0_iphoneos-arm64.deb");
//   if (!read.error.empty()) { ... nothing was installed ... }
//   for (const install::PackageMember& m : read.package->members) { ... }
//
// Everything is bounded (install::limits): what is refused is refused with
// the name of the member at fault, in time and memory proportional to the
// archive's own bounded size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace install {

namespace limits {
// The archive as a file; what is larger is not read at all.
inline constexpr size_t kArchiveBytes = 256u << 20;
// One member of the data, and all of them together, unpacked.
inline constexpr size_t kMemberBytes = 64u << 20;
inline constexpr size_t kUnpackedBytes = 256u << 20;
// Members of the data, folders included.
inline constexpr size_t kMembers = 4096;
// The control file, and the path of a member.
inline constexpr size_t kControlBytes = 64u << 10;
inline constexpr size_t kPathBytes = 1024;
} // namespace limits

struct PackageMember {
    std::string path; // the device path: "/" and plain names, no trailing "/"
    bool folder = false;
    unsigned mode = 0; // permission bits only: set-id and sticky bits are dropped
    std::string bytes; // a file's contents
};

struct Package {
    // The control file's fields in its order, continuation lines kept in the
    // value ("Description" may span lines).
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<PackageMember> members; // in the archive's order, each path once

    std::string field(std::string_view name) const;
};

struct ReadPackage {
    std::optional<Package> package;
    std::string error; // empty when read; otherwise what is refused, naming the member
};

// Where the package may put things on a device: its own files, and
// everything inside its own folders. A folder on the way to either may be
// a member as well (it is shared with the device and other packages).
class PackagePlaces {
public:
    PackagePlaces(std::vector<std::string> files, std::vector<std::string> folders)
        : files_(std::move(files)), folders_(std::move(folders)) {}

    // nyxtone's: the add-on, its filter and resource bundle, the settings
    // bundle and entry, and the colour-picker library it comes with.
    static const PackagePlaces& nyxtone();

    bool allowsFile(std::string_view devicePath) const;
    bool allowsFolder(std::string_view devicePath) const;

private:
    std::vector<std::string> files_;
    std::vector<std::string> folders_;
};

// Reads `bytes` as a .deb (`name` is what messages call it). The package
// must name itself `expectedPackage` in its control file; members of the
// data must be regular files or folders, and lie where `places` allows
// (PackagePlaces). Nothing is written anywhere.
ReadPackage readPackage(std::string_view bytes, const std::string& name,
                        const std::string& expectedPackage, const PackagePlaces& places);

// The device path a member's name in a data archive stands for ("./a/b/",
// "a/b" and "/a/b" are all "/a/b"; "." and "./" are "/"), or nullopt when
// the name is empty, too long, or holds a "..", a "." or an empty component
// after the first.
std::optional<std::string> memberDevicePath(std::string_view memberName);

} // namespace install
