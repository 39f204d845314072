// The atomic writer: an unnamed file written and synced in the folder, then
// named by linkat through /proc/self/fd, renamed over an existing entry, and
// the folder synced. Every call works on the folder's descriptor, so a
// device folder resolved inside its root stays the folder written into.
#include "AtomicWrite.h"

#include "FolderNames.h"
#include "objc/UniqueFd.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace files {
namespace {

constexpr std::string_view kTemporaryPrefix = ".nyxtone-tmp.";

std::atomic<WriteStepHook> stepHook{nullptr};

// False when the test seam fails this step; errno then says how.
bool mayTake(WriteStep step) {
    const WriteStepHook hook = stepHook.load(std::memory_order_acquire);
    if (!hook || hook(step)) {
        return true;
    }
    errno = step == WriteStep::OpenUnnamed ? EOPNOTSUPP : EIO;
    return false;
}

int failure() {
    return errno ? errno : EIO;
}

// writeAll, with its errno value left where failure() finds it.
bool wroteAll(int fd, std::string_view bytes) {
    if (const int error = writeAll(fd, bytes)) {
        errno = error;
        return false;
    }
    return true;
}

// A name that names a folder, or more than one entry, has no file to write.
int checkName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return EISDIR;
    }
    if (name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        return EINVAL;
    }
    return name.size() > NAME_MAX ? ENAMETOOLONG : 0;
}

bool allDigits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The writer a temporary name of ours belongs to, or 0 for any other name:
// both the process id and the serial must be all digits.
pid_t temporaryWriter(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix)) {
        return 0;
    }
    name.remove_prefix(kTemporaryPrefix.size());
    // No dot at all (npos) is past nine digits too.
    const size_t dot = name.find('.');
    if (dot > 9 || !allDigits(name.substr(0, dot)) || !allDigits(name.substr(dot + 1))) {
        return 0;
    }
    pid_t pid = 0;
    for (char c : name.substr(0, dot)) {
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// Removes the temporary files that writers killed between naming their file
// and renaming it left behind. A name whose writer still runs is another
// write in progress and stays; so does anything that is not a regular file.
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

// What is at the name now, looked at itself and never through a link.
struct Destination {
    bool exists = false;
    mode_t mode = 0; // the new file's
};

std::optional<Destination> destination(int folderFd, const std::string& name, mode_t newFileMode) {
    struct stat st {};
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? std::optional(Destination{false, newFileMode & 07777})
                               : std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return std::nullopt;
    }
    return Destination{true, S_ISREG(st.st_mode) ? st.st_mode & 07777 : newFileMode & 07777};
}

std::string nextTemporaryName() {
    static std::atomic<unsigned> serial{0};
    return temporaryName(::getpid(), serial.fetch_add(1) + 1);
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
        if (!mayTake(WriteStep::Rename) ||
            ::renameat(folderFd_, name_.c_str(), folderFd_, target.c_str()) != 0) {
            return false;
        }
        name_.clear();
        return true;
    }

private:
    int folderFd_;
    std::string name_;
};

// The file being written: unnamed until whole and synced, or, where the
// file system has none, under a temporary name from the start.
struct Temporary {
    UniqueFd fd;
    std::optional<TemporaryName> name;
};

bool openTemporary(int folderFd, Temporary& t) {
    if (mayTake(WriteStep::OpenUnnamed)) {
        t.fd = UniqueFd(::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    }
    if (t.fd || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
        return bool(t.fd);
    }
    for (int attempt = 0; attempt < 16 && !t.fd; ++attempt) {
        if (!mayTake(WriteStep::OpenNamed)) {
            return false;
        }
        std::string name = nextTemporaryName();
        t.fd = UniqueFd(::openat(folderFd, name.c_str(),
                                 O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (t.fd) {
            t.name.emplace(folderFd, std::move(name));
        } else if (errno != EEXIST) {
            return false;
        }
    }
    return bool(t.fd);
}

bool linkUnnamed(int fd, int folderFd, const std::string& name) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, proc.c_str(), folderFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Gives an unnamed file the final name when nothing holds it yet: then no
// moment of the write leaves a name of its own behind. Answers false with
// EEXIST when the name is taken, also by a writer that got there first.
bool nameFinal(int folderFd, Temporary& t, const std::string& name) {
    return mayTake(WriteStep::LinkFinal) && linkUnnamed(t.fd.get(), folderFd, name);
}

bool nameTemporary(int folderFd, Temporary& t) {
    for (int attempt = 0; attempt < 16 && !t.name; ++attempt) {
        if (!mayTake(WriteStep::LinkTemporary)) {
            return false;
        }
        std::string name = nextTemporaryName();
        if (linkUnnamed(t.fd.get(), folderFd, name)) {
            t.name.emplace(folderFd, std::move(name));
        } else if (errno != EEXIST) {
            return false;
        }
    }
    return t.name.has_value();
}

// Moves the whole, synced file to its name.
bool putInPlace(int folderFd, Temporary& t, const std::string& name, bool exists) {
    if (!t.name && !exists) {
        if (nameFinal(folderFd, t, name)) {
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return (t.name || nameTemporary(folderFd, t)) && t.name->renameTo(name);
}

} // namespace

int writeAtomically(int folderFd, std::string_view nameView, std::string_view bytes,
                    mode_t newFileMode) {
    if (const int bad = checkName(nameView)) {
        return bad;
    }
    const std::string name(nameView);
    sweepLeftovers(folderFd);
    errno = 0; // a step that fails without saying why is reported as EIO
    const std::optional<Destination> at = destination(folderFd, name, newFileMode);
    if (!at) {
        return failure();
    }
    Temporary t;
    if (!openTemporary(folderFd, t) || ::fchmod(t.fd.get(), at->mode) != 0 ||
        !mayTake(WriteStep::Write) || !wroteAll(t.fd.get(), bytes) ||
        !mayTake(WriteStep::SyncFile) || ::fsync(t.fd.get()) != 0 ||
        !putInPlace(folderFd, t, name, at->exists)) {
        return failure();
    }
    if (!mayTake(WriteStep::SyncFolder) || ::fsync(folderFd) != 0) {
        return failure();
    }
    return 0;
}

int writeFileAtomically(const std::string& hostPath, std::string_view bytes, mode_t newFileMode) {
    const size_t slash = hostPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : hostPath.substr(0, slash);
    const std::string_view name = slash == std::string::npos
                                      ? std::string_view(hostPath)
                                      : std::string_view(hostPath).substr(slash + 1);
    if (hostPath.empty()) {
        return ENOENT;
    }
    if (const int bad = checkName(name)) {
        return bad;
    }
    const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) {
        return errno;
    }
    return writeAtomically(dir.get(), name, bytes, newFileMode);
}

std::string temporaryName(pid_t writer, unsigned serial) {
    return std::string(kTemporaryPrefix) + std::to_string(writer) + "." + std::to_string(serial);
}

void setWriteStepHook(WriteStepHook hook) {
    stepHook.store(hook, std::memory_order_release);
}

} // namespace files
