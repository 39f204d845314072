// Reading and atomically replacing property-list files on the host file
// system. Every descriptor is owned by a small RAII type so that each early
// return closes what it opened.
#include "PropertyList.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace nyx::plist {
namespace {

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

    // Closes now and reports the result, which for a written file is the
    // last chance to learn about a failed write.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    void reset() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    int fd_;
};

// Removes a temporary file unless the caller has renamed it into place.
class TempFileGuard {
public:
    explicit TempFileGuard(std::string path) : path_(std::move(path)) {}
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;
    ~TempFileGuard() {
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }

    const std::string& path() const { return path_; }
    void release() { path_.clear(); }

private:
    std::string path_;
};

bool readAll(int fd, std::vector<uint8_t>& buffer, size_t expected) {
    // One byte of slack notices a file that grew after it was measured. A
    // regular file reads short only at its end, so a short read that brings
    // exactly the measured size is the end, without one more read to see it.
    buffer.resize(expected + 1);
    size_t filled = 0;
    while (filled < buffer.size()) {
        const size_t wanted = buffer.size() - filled;
        const ssize_t got = ::read(fd, buffer.data() + filled, wanted);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<size_t>(got);
        if (filled == expected && static_cast<size_t>(got) < wanted) {
            break;
        }
    }
    if (filled != expected) {
        return false;
    }
    buffer.resize(filled);
    return true;
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t put = ::write(fd, text.data(), text.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

// A replaced file keeps the permissions it had; a new one gets `newMode`.
bool adoptTargetMode(int fd, const std::string& target, mode_t newMode) {
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        return errno == ENOENT && ::fchmod(fd, newMode & 07777) == 0;
    }
    return ::fchmod(fd, info.st_mode & 07777) == 0;
}

bool syncFolder(const std::string& folder) {
    const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir && ::fsync(dir.get()) == 0;
}

} // namespace

std::optional<Node> readFd(int fd, const Limits& limits) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        static_cast<uint64_t>(info.st_size) > limits.maxBytes) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    if (!readAll(fd, bytes, static_cast<size_t>(info.st_size))) {
        return std::nullopt;
    }
    return parse(bytes, limits);
}

std::optional<Node> readFile(const std::string& path, const Limits& limits) {
    // Non-blocking, so that a FIFO or a device node in the file's place never
    // stalls the open; readFd then refuses anything but a regular file.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) {
        return std::nullopt;
    }
    return readFd(fd.get(), limits);
}

int writeFileAtomically(const std::string& path, std::string_view bytes, mode_t newMode) {
    if (path.empty()) {
        return ENOENT;
    }
    const std::string folder = folderOf(path);
    std::string name = std::filesystem::path(path).filename().string();
    std::string pattern = folder + "/." + name + ".XXXXXX";
    UniqueFd fd(::mkstemp(pattern.data()));
    if (!fd) {
        return errno;
    }
    TempFileGuard temp(pattern);
    errno = 0;
    if (!adoptTargetMode(fd.get(), path, newMode) || !writeAll(fd.get(), bytes) ||
        ::fsync(fd.get()) != 0 || !fd.close()) {
        return errno ? errno : EIO;
    }
    if (::rename(temp.path().c_str(), path.c_str()) != 0) {
        return errno;
    }
    temp.release();
    return syncFolder(folder) ? 0 : errno;
}

bool writeXmlFile(const Node& node, const std::string& path) {
    const std::optional<std::string> xml = toXml(node);
    return xml && writeFileAtomically(path, *xml, 0600) == 0;
}

} // namespace nyx::plist
