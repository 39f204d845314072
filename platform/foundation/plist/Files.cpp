// Reading property-list files of the host file system; nothing here writes
// one. Writing them is the atomic writer's (foundation/AtomicWrite.h): the
// codec only turns values into bytes and bytes into values.
#include "PropertyList.h"
#include "objc/UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <span>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nyx::plist {
namespace {

// Files up to this size are read into the heap: far below glibc's lowest
// threshold for mapping a block, so their buffers never move it, and a read
// of a small file costs no mapping, unmapping and page faults.
constexpr size_t kHeapBufferLimit = size_t{64} << 10;

// A file's bytes while they are parsed. A large file's are in pages of their
// own rather than from malloc: they go back to the system the moment the
// read is over. A large block that malloc maps and frees would raise glibc's
// threshold for mapping blocks to its size, so that the large blocks of
// later reads would come from the heap and stay resident once freed.
class PageBuffer {
public:
    explicit PageBuffer(size_t size) : size_(size) {
        if (size <= kHeapBufferLimit) {
            heap_ = std::make_unique_for_overwrite<uint8_t[]>(size);
            data_ = heap_.get();
            return;
        }
        void* pages =
            ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        data_ = pages == MAP_FAILED ? nullptr : static_cast<uint8_t*>(pages);
    }
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;
    ~PageBuffer() {
        if (data_ != nullptr && !heap_) {
            ::munmap(data_, size_);
        }
    }

    explicit operator bool() const { return data_ != nullptr; }
    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    std::unique_ptr<uint8_t[]> heap_;
    uint8_t* data_ = nullptr;
    size_t size_;
};

// Fills `buffer` with exactly `expected` bytes, its last byte left as slack.
bool readAll(int fd, const PageBuffer& buffer, size_t expected) {
    // One byte of slack notices a file that grew after it was measured. A
    // regular file reads short only at its end, so a short read that brings
    // exactly the measured size is the end, without one more read to see it.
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
    return filled == expected;
}

// What `use` answers for the bytes of the regular file open on `fd`, or
// Result{} when the file is refused or cannot be read.
template <class Result, class Use>
Result withFileBytes(int fd, const Limits& limits, const Use& use) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        static_cast<uint64_t>(info.st_size) > limits.maxBytes) {
        return Result{};
    }
    const auto size = static_cast<size_t>(info.st_size);
    const PageBuffer bytes(size + 1);
    if (!bytes || !readAll(fd, bytes, size)) {
        return Result{};
    }
    return use(std::span<const uint8_t>(bytes.data(), size));
}

} // namespace

std::optional<Node> readFd(int fd, const Limits& limits) {
    return withFileBytes<std::optional<Node>>(
        fd, limits, [&limits](std::span<const uint8_t> bytes) { return parse(bytes, limits); });
}

RootEntry readRootEntry(int fd, std::string_view key, const Limits& limits) {
    return withFileBytes<RootEntry>(fd, limits, [&](std::span<const uint8_t> bytes) {
        return findRootEntry(bytes, key, limits);
    });
}

RootEntry readRootEntry(int fd, const RootKeyMatch& isKey, const Limits& limits) {
    return withFileBytes<RootEntry>(fd, limits, [&](std::span<const uint8_t> bytes) {
        return findRootEntry(bytes, isKey, limits);
    });
}

std::optional<Node> readFile(const std::string& path, const Limits& limits) {
    // Non-blocking, so that a FIFO or a device node in the file's place never
    // stalls the open; readFd then refuses anything but a regular file.
    const files::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) {
        return std::nullopt;
    }
    return readFd(fd.get(), limits);
}

} // namespace nyx::plist
