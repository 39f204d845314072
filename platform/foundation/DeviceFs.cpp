// Device file access through openat2(2) with RESOLVE_IN_ROOT, relative to an
// O_PATH descriptor of the device root. Everything after resolution works on
// descriptors (fstat, *at calls, /proc/self/fd), so that no host path is
// ever opened by name.
#include "DeviceFs.h"

#include "Device.h"
#include "ElfLinkNames.h"
#include "objc/NoDestructor.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <memory>
#include <mutex>
#include <set>
#include <sys/syscall.h>
#include <unistd.h>

namespace device {
namespace {

constexpr std::string_view kTemporaryPrefix = ".nyxtone-tmp.";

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

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

struct Split {
    std::string folder;
    std::string name;
};

// The folder and the last name of a path to write. A path ending in "/",
// ".", ".." or a name over NAME_MAX has no file name to write.
std::optional<Split> splitName(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    Split s;
    s.folder =
        slash == std::string_view::npos || slash == 0 ? "/" : std::string(path.substr(0, slash));
    s.name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    if (s.name.empty() || s.name == "." || s.name == "..") {
        errno = EISDIR;
        return std::nullopt;
    }
    if (s.name.size() > NAME_MAX) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    return s;
}

// The writer a temporary name of ours belongs to, or 0 for any other name.
pid_t temporaryWriter(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix)) {
        return 0;
    }
    name.remove_prefix(kTemporaryPrefix.size());
    const size_t dot = name.find('.');
    if (dot == 0 || dot == std::string_view::npos || dot + 1 == name.size()) {
        return 0;
    }
    pid_t pid = 0;
    for (char c : name.substr(0, dot)) {
        if (c < '0' || c > '9' || pid > 99999999) {
            return 0;
        }
        pid = pid * 10 + (c - '0');
    }
    return name.substr(dot + 1).find_first_not_of("0123456789") == std::string_view::npos ? pid : 0;
}

// The names in an open folder, read with getdents64 straight from the
// descriptor (a directory stream would duplicate it and stat it first).
// Reads from the descriptor's offset, which a freshly opened folder has at
// its start.
std::vector<std::string> namesIn(int folderFd) {
    std::vector<std::string> names;
    alignas(dirent64) char buffer[8192];
    for (;;) {
        const ssize_t got = ::getdents64(folderFd, buffer, sizeof buffer);
        if (got <= 0) {
            return names;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                names.emplace_back(name);
            }
            at += entry->d_reclen;
        }
    }
}

// Removes the temporary files that writers killed between naming their file
// and renaming it left behind. A name whose writer still runs is another
// write in progress and stays.
void sweepLeftovers(int folderFd) {
    for (const std::string& name : namesIn(folderFd)) {
        const pid_t writer = temporaryWriter(name);
        struct stat st {};
        if (writer <= 0 || writer == ::getpid() ||
            ::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode)) {
            continue;
        }
        if (::kill(writer, 0) != 0 && errno == ESRCH) {
            ::unlinkat(folderFd, name.c_str(), 0);
        }
    }
}

// The mode the new file gets: an existing regular file's own, otherwise the
// caller's. A folder in the way is refused.
std::optional<mode_t> modeFor(int folderFd, const std::string& name, mode_t newFileMode) {
    struct stat st {};
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? std::optional<mode_t>(newFileMode) : std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return std::nullopt;
    }
    return S_ISREG(st.st_mode) ? st.st_mode & 07777 : newFileMode;
}

// A name in the folder that is removed when the owner goes, unless the
// file was renamed into place.
class TemporaryName {
public:
    TemporaryName(int folderFd, std::string name) : folderFd_(folderFd), name_(std::move(name)) {}
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    ~TemporaryName() {
        if (!name_.empty()) {
            ::unlinkat(folderFd_, name_.c_str(), 0);
        }
    }

    bool renameTo(const std::string& target) {
        if (::renameat(folderFd_, name_.c_str(), folderFd_, target.c_str()) != 0) {
            return false;
        }
        name_.clear();
        return true;
    }

private:
    int folderFd_;
    std::string name_;
};

std::string nextTemporaryName() {
    static std::atomic<unsigned> serial{0};
    return DeviceFs::temporaryName(::getpid(), serial.fetch_add(1) + 1);
}

// The file being written. Without a name (O_TMPFILE) a writer killed while it
// writes leaves nothing behind; it is named only once whole and synced.
struct Temporary {
    UniqueFd fd;
    std::optional<TemporaryName> name;
};

bool openTemporary(int folderFd, Temporary& t) {
    t.fd = UniqueFd(::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (t.fd || (errno != EOPNOTSUPP && errno != EISDIR)) {
        return bool(t.fd);
    }
    // A file system without unnamed files: named from the start, and swept
    // by a later write if this one is killed.
    for (int attempt = 0; attempt < 16 && !t.fd; ++attempt) {
        std::string name = nextTemporaryName();
        t.fd = UniqueFd(::openat(folderFd, name.c_str(),
                                 O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (t.fd) {
            t.name.emplace(folderFd, std::move(name));
        }
    }
    return bool(t.fd);
}

// Gives an unnamed file its short temporary name in the folder.
bool nameTemporary(int folderFd, Temporary& t) {
    for (int attempt = 0; attempt < 16 && !t.name; ++attempt) {
        std::string name = nextTemporaryName();
        if (::linkat(AT_FDCWD, procPath(t.fd.get()).c_str(), folderFd, name.c_str(),
                     AT_SYMLINK_FOLLOW) == 0) {
            t.name.emplace(folderFd, std::move(name));
        } else if (errno != EEXIST) {
            return false;
        }
    }
    return t.name.has_value();
}

} // namespace

namespace {

std::shared_ptr<const UniqueFd> openRoot(const std::string& hostRoot) {
    return std::make_shared<const UniqueFd>(
        ::open(hostRoot.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// The descriptor of the current root, kept until the root is set again:
// each DeviceFs would otherwise walk the host path to the root once more,
// for every file the start-up reads. A root that failed to open is not
// kept, so a device made later is found.
std::shared_ptr<const UniqueFd> currentRoot() {
    struct Kept {
        std::mutex lock;
        RootSetting setting;
        std::shared_ptr<const UniqueFd> fd;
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

std::string DeviceFs::temporaryName(pid_t writer, unsigned serial) {
    return std::string(kTemporaryPrefix) + std::to_string(writer) + "." + std::to_string(serial);
}

// The resolver sees only a path that is not empty, holds no NUL (which
// would cut the name short) and has no lexical ".." above the device's "/".
UniqueFd DeviceFs::resolve(std::string_view path, unsigned long long flags) const {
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
            return UniqueFd(static_cast<int>(fd));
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
UniqueFd DeviceFs::openRegular(std::string_view path) const {
    UniqueFd at = resolve(path, O_PATH);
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

UniqueFd DeviceFs::openFile(std::string_view path) const {
    UniqueFd at = openRegular(path);
    if (!at) {
        return {};
    }
    // Reopening through /proc reaches the very inode resolved above.
    return UniqueFd(
        ::open(procPath(at.get()).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

std::optional<struct stat> DeviceFs::status(std::string_view path) const {
    UniqueFd at = resolve(path, O_PATH);
    struct stat st {};
    if (!at || ::fstat(at.get(), &st) != 0) {
        return std::nullopt;
    }
    return st;
}

std::optional<std::vector<std::string>> DeviceFs::folderNames(std::string_view path) const {
    UniqueFd folder = resolve(path, O_RDONLY | O_DIRECTORY);
    if (!folder) {
        return std::nullopt;
    }
    return namesIn(folder.get());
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
            UniqueFd parent = resolve(done, O_PATH | O_DIRECTORY);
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
    const std::optional<Split> split = splitName(path);
    UniqueFd folder = split ? resolve(split->folder, O_RDONLY | O_DIRECTORY) : UniqueFd();
    if (!folder) {
        return false;
    }
    sweepLeftovers(folder.get());
    const std::optional<mode_t> mode = modeFor(folder.get(), split->name, newFileMode);
    if (!mode) {
        return false;
    }
    Temporary t;
    if (!openTemporary(folder.get(), t) || ::fchmod(t.fd.get(), *mode) != 0 ||
        !writeAll(t.fd.get(), bytes) || ::fsync(t.fd.get()) != 0 ||
        !nameTemporary(folder.get(), t) || !t.name->renameTo(split->name)) {
        return false;
    }
    return ::fsync(folder.get()) == 0;
}

void* DeviceFs::loadLibrary(std::string_view path, int flags, std::string& error) const {
    std::vector<std::string> chain;
    return loadLibrary(path, flags, error, chain, {});
}

void* DeviceFs::loadLibrary(std::string_view path, int flags, std::string& error,
                            std::vector<std::string>& chain, std::string_view name) const {
    // The library's names are read through the descriptor it is then loaded
    // from, so they are the names of the very file the dynamic linker maps.
    UniqueFd at = openFile(path);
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
