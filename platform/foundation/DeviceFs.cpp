// Device file access through openat2(2) with RESOLVE_IN_ROOT, relative to an
// O_PATH descriptor of the device root. Everything after resolution works on
// descriptors (fstat, *at calls, /proc/self/fd), so that no host path is
// ever opened by name.
#include "DeviceFs.h"

#include "AtomicWrite.h"
#include "Device.h"
#include "ElfLinkNames.h"
#include "FolderNames.h"
#include "objc/NoDestructor.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <memory>
#include <mutex>
#include <set>
#include <stdio.h> // renameat2
#include <sys/syscall.h>
#include <unistd.h>

namespace device {
namespace {

// The names of the device libraries this process has mapped, as each names
// itself: the dynamic linker takes a mapped library of that name for a needed
// one without searching, so those need no mapping again.
struct MappedDeviceLibraries {
    std::mutex lock;
    std::set<std::string, std::less<>> names;
};

MappedDeviceLibraries& mappedDeviceLibraries() {
    static NoDestructor<MappedDeviceLibraries> mapped;
    return *mapped;
}

bool isMappedDeviceLibrary(const std::string& name) {
    MappedDeviceLibraries& m = mappedDeviceLibraries();
    std::lock_guard guard(m.lock);
    return m.names.contains(name);
}

void noteMappedDeviceLibrary(const std::string& name) {
    if (name.empty()) {
        return;
    }
    MappedDeviceLibraries& m = mappedDeviceLibraries();
    std::lock_guard guard(m.lock);
    m.names.insert(name);
}

// How many device libraries, each needing the next, a load follows.
constexpr size_t kMaxLibraryChain = 16;

std::string procPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// openat2 resolves an absolute path from the root descriptor as well, but a
// relative spelling keeps the intent plain; "/" itself is ".".
std::string relativeToRoot(std::string_view path) {
    const size_t first = path.find_first_not_of('/');
    return first == std::string_view::npos ? std::string(".") : std::string(path.substr(first));
}

void reportMissingOpenat2() {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        std::fputs("nyxtone: this kernel lacks openat2(2); device files are refused\n", stderr);
    }
}

struct Split {
    std::string folder;
    std::string name; // checked by the writer
};

Split splitName(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return {slash == std::string_view::npos || slash == 0 ? "/"
                                                          : std::string(path.substr(0, slash)),
            std::string(slash == std::string_view::npos ? path : path.substr(slash + 1))};
}

std::shared_ptr<const files::UniqueFd> openRoot(const std::string& hostRoot) {
    return std::make_shared<const files::UniqueFd>(
        ::open(hostRoot.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// The descriptor of the current root, kept until the root is set again:
// each DeviceFs would otherwise walk the host path to the root once more,
// for every file the start-up reads. A root that failed to open is not
// kept, so a device made later is found.
std::shared_ptr<const files::UniqueFd> currentRoot() {
    struct Kept {
        std::mutex lock;
        RootSetting setting;
        std::shared_ptr<const files::UniqueFd> fd;
    };
    static NoDestructor<Kept> kept;
    RootSetting wanted = currentRootSetting();
    std::lock_guard guard(kept->lock);
    if (!kept->fd || !*kept->fd || kept->setting.path != wanted.path ||
        kept->setting.settings != wanted.settings) {
        kept->fd = openRoot(wanted.path);
        kept->setting = std::move(wanted);
    }
    return kept->fd;
}

} // namespace

DeviceFs::DeviceFs() : root_(currentRoot()) {}

DeviceFs::DeviceFs(const std::string& hostRoot) : root_(openRoot(hostRoot)) {}

// The resolver sees only a path that is not empty, holds no NUL (which
// would cut the name short) and has no lexical ".." above the device's "/".
files::UniqueFd DeviceFs::resolve(std::string_view path, unsigned long long flags) const {
    if (!staysInside(path)) {
        errno = EINVAL;
        return {};
    }
    if (!*root_) {
        errno = ENOENT;
        return {};
    }
    const std::string relative = relativeToRoot(path);
    open_how how{};
    // openat2 refuses any flag but these beside O_PATH.
    how.flags = flags | O_CLOEXEC | ((flags & O_PATH) ? 0 : O_NOCTTY);
    how.resolve = RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS;
    // EAGAIN: a rename elsewhere raced with the walk; the kernel asks for a retry.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const long fd = ::syscall(SYS_openat2, root_->get(), relative.c_str(), &how, sizeof how);
        if (fd >= 0) {
            return files::UniqueFd(static_cast<int>(fd));
        }
        if (errno == ENOSYS) {
            reportMissingOpenat2();
            return {};
        }
        if (errno != EAGAIN && errno != EINTR) {
            return {};
        }
    }
    return {};
}

// The file itself is opened only once it is known to be a regular file, so
// that opening a device node or a FIFO has no effect and cannot block.
files::UniqueFd DeviceFs::openRegular(std::string_view path) const {
    files::UniqueFd at = resolve(path, O_PATH);
    struct stat st {};
    if (!at || ::fstat(at.get(), &st) != 0) {
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return {};
    }
    return at;
}

files::UniqueFd DeviceFs::openFile(std::string_view path) const {
    files::UniqueFd at = openRegular(path);
    if (!at) {
        return {};
    }
    // Reopening through /proc reaches the very inode resolved above. The
    // kernel lets only the file's owner leave its access time alone.
    const std::string reopened = procPath(at.get());
    constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    files::UniqueFd fd(::open(reopened.c_str(), kFlags | O_NOATIME));
    if (!fd && errno == EPERM) {
        fd = files::UniqueFd(::open(reopened.c_str(), kFlags));
    }
    return fd;
}

files::UniqueFd DeviceFs::openProgram(std::string_view path) const {
    return openRegular(path);
}

std::optional<struct stat> DeviceFs::status(std::string_view path) const {
    files::UniqueFd at = resolve(path, O_PATH);
    struct stat st {};
    if (!at || ::fstat(at.get(), &st) != 0) {
        return std::nullopt;
    }
    return st;
}

files::UniqueFd DeviceFs::openFolder(std::string_view path) const {
    return resolve(path, O_RDONLY | O_DIRECTORY);
}

std::optional<std::vector<std::string>> DeviceFs::folderNames(std::string_view path) const {
    files::UniqueFd folder = openFolder(path);
    if (!folder) {
        return std::nullopt;
    }
    return files::namesIn(folder.get());
}

bool DeviceFs::makeFolders(std::string_view path) const {
    if (!staysInside(path)) {
        errno = EINVAL;
        return false;
    }
    std::string done = "/";
    size_t i = 0;
    while (i < path.size()) {
        const size_t slash = std::min(path.find('/', i), path.size());
        const std::string part(path.substr(i, slash - i));
        i = slash + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        const std::string next = done + (done == "/" ? "" : "/") + part;
        if (!resolve(next, O_PATH | O_DIRECTORY)) {
            files::UniqueFd parent = resolve(done, O_PATH | O_DIRECTORY);
            if (!parent || (::mkdirat(parent.get(), part.c_str(), 0755) != 0 && errno != EEXIST) ||
                !resolve(next, O_PATH | O_DIRECTORY)) {
                return false;
            }
        }
        done = next;
    }
    return true;
}

bool DeviceFs::writeFile(std::string_view path, std::string_view bytes, mode_t newFileMode) const {
    if (!staysInside(path)) {
        errno = EINVAL;
        return false;
    }
    const Split split = splitName(path);
    files::UniqueFd folder = resolve(split.folder, O_RDONLY | O_DIRECTORY);
    if (!folder) {
        return false;
    }
    if (const int error = files::writeAtomically(folder.get(), split.name, bytes, newFileMode)) {
        errno = error;
        return false;
    }
    return true;
}

bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

bool DeviceFs::renameInFolder(std::string_view folderPath, std::string_view name,
                              std::string_view newName) const {
    if (!isPlainName(name) || !isPlainName(newName)) {
        errno = EINVAL;
        return false;
    }
    files::UniqueFd folder = resolve(folderPath, O_RDONLY | O_DIRECTORY);
    if (!folder) {
        return false;
    }
    const std::string from(name);
    const std::string to(newName);
    return ::renameat2(folder.get(), from.c_str(), folder.get(), to.c_str(), RENAME_NOREPLACE) == 0;
}

void* DeviceFs::loadLibrary(std::string_view path, int flags, std::string& error) const {
    std::vector<std::string> chain;
    return loadLibrary(path, flags, error, chain, {});
}

void* DeviceFs::loadLibrary(std::string_view path, int flags, std::string& error,
                            std::vector<std::string>& chain, std::string_view name) const {
    // The library's names are read through the descriptor it is then loaded
    // from, so they are the names of the very file the dynamic linker maps.
    files::UniqueFd at = openFile(path);
    if (!at) {
        error = std::string(path) + ": " + std::strerror(errno);
        return nullptr;
    }
    std::string why;
    const std::optional<foundation::detail::ElfLinkNames> names =
        foundation::detail::readElfLinkNames(at.get(), why);
    if (names && !name.empty() && names->soname != name) {
        why = names->soname.empty() ? "is not that library: it gives itself no name"
                                    : "is not that library: it names itself " + names->soname;
    }
    if (!names || !why.empty()) {
        error = std::string(path) + ": " + why;
        return nullptr;
    }
    chain.emplace_back(path);
    for (const std::string& needed : names->needed) {
        why = mapNeeded(needed, flags, chain);
        if (!why.empty()) {
            error = std::string(path) + ": " + why;
            return nullptr;
        }
    }
    chain.pop_back();
    const std::string file = procPath(at.get());
    void* handle = ::dlopen(file.c_str(), flags);
    if (!handle) {
        const char* dlWhy = ::dlerror();
        std::string text = dlWhy ? dlWhy : "cannot load";
        if (text.starts_with(file)) {
            text.replace(0, file.size(), path);
        }
        error = text;
        return nullptr;
    }
    // The loader remembers the library under the name it was given; the
    // descriptor stays open for the process's life so that the number never
    // comes to name another file a later load would be mistaken for.
    at.release();
    noteMappedDeviceLibrary(names->soname);
    return handle;
}

std::string DeviceFs::mapNeeded(const std::string& name, int flags,
                                std::vector<std::string>& chain) const {
    if (name.find('/') == std::string::npos || isMappedDeviceLibrary(name)) {
        return "";
    }
    // The dynamic linker would look a relative path up from the host's
    // current folder.
    if (!name.starts_with('/')) {
        return "needs " + name + ", a relative path";
    }
    if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
        return "needs " + name + ", which needs it in turn";
    }
    if (chain.size() >= kMaxLibraryChain) {
        return "needs libraries more than " + std::to_string(kMaxLibraryChain) + " deep";
    }
    std::string error;
    return loadLibrary(name, flags, error, chain, name) ? "" : "library not loaded: " + error;
}

} // namespace device
