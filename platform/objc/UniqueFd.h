// The one owner of a file descriptor, and the loops that write bytes to one
// and read one to its end. Header-only, so that every layer reaches it (the property-list codec
// and the host's programs too) without linking anything.
//
//   files::UniqueFd fd(::open(path, O_WRONLY | O_CLOEXEC));
//   if (const int error = files::writeAll(fd.get(), bytes)) { ... strerror(error) ... }
#pragma once

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace files {

// An owned file descriptor: closed when the owner goes, moved but never
// copied, so that every early return closes what was opened.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

    // Gives the descriptor up to a new owner (fdopendir) or to the process.
    int release() { return std::exchange(fd_, -1); }

    // Closes now and reports the result, which for a written file is the
    // last chance to learn about a failed write.
    bool close() { return fd_ < 0 || ::close(std::exchange(fd_, -1)) == 0; }

private:
    void reset() {
        if (fd_ >= 0) {
            ::close(std::exchange(fd_, -1));
        }
    }

    int fd_ = -1;
};

// Writes every byte of `bytes` to `fd`, again after a short write and after
// a signal that interrupted one. Answers 0, or the errno value of the write
// that failed (EIO for a write that took nothing without saying why); what
// came before the failure stays written. Async-signal-safe: it calls only
// write(2), allocates nothing and touches no state but errno, so a fault
// handler may use it to report before it exits.
inline int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0) {
            return errno != 0 ? errno : EIO;
        }
        if (put == 0) {
            return EIO;
        }
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return 0;
}

// Reads `fd` to its end, again after a signal that interrupted a read.
// Answers the bytes, or nullopt with errno set: the read's own error, or
// EFBIG once more than `limit` bytes have come, so that a huge or endless
// file is refused in bounded memory.
inline std::optional<std::string> readAll(int fd, size_t limit) {
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            return bytes;
        }
        if (static_cast<size_t>(got) > limit - bytes.size()) {
            errno = EFBIG;
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

} // namespace files
