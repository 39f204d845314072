// File access on the simulated device. Every device path is resolved inside
// the device root the way the device itself would resolve it: an absolute
// link starts again at the device's "/", ".." stops at that "/", and a path
// with a NUL byte or a lexical ".." above "/" is refused. Nothing reached
// this way lies outside the root, whatever links the device holds.
//
//   device::DeviceFs fs; // the current device root, opened once
//   files::UniqueFd fd = fs.openFile("/var/mobile/Library/Preferences/x.plist");
//   fs.writeFile("/var/mobile/Library/Preferences/x.plist", xml);
//
// Failures answer an empty descriptor, nullopt or false with errno set; an
// operation that cannot resolve inside the root (a kernel without openat2)
// is refused with ENOSYS, never done the unsafe way.
#pragma once

#include "objc/Export.h"
#include "objc/UniqueFd.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace device {

class NYX_EXPORT DeviceFs {
public:
    // The device at device::root() as it is now; a later setRoot does not
    // move an existing DeviceFs. The root folder is opened once for each
    // root path the process uses and shared by every DeviceFs made for it:
    // what lies inside is resolved afresh on every call, but a root folder
    // replaced as a whole while the process runs is not followed.
    DeviceFs();
    explicit DeviceFs(const std::string& hostRoot);

    // A regular file opened for reading, non-blocking. A FIFO, a device
    // node, a socket or a folder is refused (EINVAL) without being opened.
    // Reading it leaves its access time as it was wherever the kernel allows
    // (a file of this process's user): nothing on a device looks at access
    // times, and on a file system mounted "relatime" the first read of a
    // freshly written file would otherwise dirty its inode, which the next
    // synced write of the folder then pays for (a preference change reads
    // the file it is about to replace).
    files::UniqueFd openFile(std::string_view devicePath) const;

    // A regular file resolved inside the device as an O_PATH descriptor, for
    // running it (execveat with AT_EMPTY_PATH): the program executed is the
    // very file resolved, never one found by a name on the host. Anything
    // but a regular file is refused (EINVAL).
    files::UniqueFd openProgram(std::string_view devicePath) const;

    // What the path names, links followed inside the device.
    std::optional<struct stat> status(std::string_view devicePath) const;

    // The names in a folder, without "." and "..", in no particular order.
    std::optional<std::vector<std::string>> folderNames(std::string_view devicePath) const;

    // A folder opened for reading (O_RDONLY | O_DIRECTORY), for listing, as
    // something to lock (flock) while its entries change, or to name the
    // sockets of the device's services through ("/proc/self/fd/N/NAME"), so
    // that their names stay inside the root and short whatever its length.
    files::UniqueFd openFolder(std::string_view devicePath) const;

    // Makes the folder and any missing parents. A link on the way is
    // followed inside the device; one that leads nowhere there fails.
    bool makeFolders(std::string_view devicePath) const;

    // Replaces the file with files::writeAtomically (AtomicWrite.h) in its
    // folder, which is resolved inside the device and must exist: a reader
    // sees the old bytes or the new, never a part, and a writer killed before
    // the file is whole leaves nothing. An existing regular file keeps its
    // mode; a new file, or one replacing a link or special file, gets
    // `newFileMode` exactly (the umask plays no part). A link at the
    // destination is replaced, never followed. File and folder are synced.
    bool writeFile(std::string_view devicePath, std::string_view bytes,
                   mode_t newFileMode = 0600) const;

    // Gives the entry `name` of the folder `devicePath` names the new name
    // `newName` in the same folder, never replacing an entry already there
    // (EEXIST). Neither name may be empty, ".", "..", or hold a "/" or a NUL
    // (EINVAL). The entry itself is renamed, a link never followed.
    bool renameInFolder(std::string_view folderPath, std::string_view name,
                        std::string_view newName) const;

    // dlopen of a regular file of the device. On failure `error` says why,
    // naming the device path. A library of the device names the device
    // libraries it needs by their absolute device paths (the name each gives
    // itself); those are mapped first, from inside the root, with the same
    // flags, so the dynamic linker finds them mapped and never looks for
    // them on the host. A needed one that is missing, broken or named
    // otherwise fails the load before the library itself is mapped (needed
    // ones mapped by then stay mapped), with an error such as
    //   "/Library/.../nyxtone.dylib: library not loaded:
    //    /usr/lib/libcolorpicker.dylib: No such file or directory"
    // Names without a slash are the platform's libraries, found as the
    // platform's own are.
    void* loadLibrary(std::string_view devicePath, int flags, std::string& error) const;

private:
    files::UniqueFd resolve(std::string_view devicePath, unsigned long long flags) const;
    files::UniqueFd openRegular(std::string_view devicePath) const;
    // `chain` holds the libraries whose needed libraries are being mapped;
    // `name`, when not empty, is the name the library must give itself.
    void* loadLibrary(std::string_view devicePath, int flags, std::string& error,
                      std::vector<std::string>& chain, std::string_view name) const;
    // Why the needed library `name` cannot be had; empty when it is mapped.
    std::string mapNeeded(const std::string& name, int flags,
                          std::vector<std::string>& chain) const;

    std::shared_ptr<const files::UniqueFd> root_;
};

// Whether `name` names one entry of a folder: not empty, not "." or "..",
// and without a "/" or a NUL.
NYX_EXPORT bool isPlainName(std::string_view name);

} // namespace device
