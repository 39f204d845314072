// The descriptor owner, readAll and writeAll: a pipe whose reader drains slowly while
// signals interrupt the writer, so that writes come back short or with
// EINTR; a pipe whose reader is gone; a descriptor that is not open.
#include "objc/UniqueFd.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <pthread.h>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace {

using files::UniqueFd;
using files::writeAll;

struct Pipe {
    UniqueFd read;
    UniqueFd write;
};

Pipe makePipe() {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

bool isOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

std::atomic<int> gInterruptions{0};
void onInterrupt(int /*signal*/) {
    gInterruptions.fetch_add(1, std::memory_order_relaxed);
}

// Installs a handler without SA_RESTART, so that a blocked write returns
// what it took so far, or EINTR when it took nothing.
class Interrupting {
public:
    Interrupting() {
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(SIGUSR1, &action, &previous_);
    }
    Interrupting(const Interrupting&) = delete;
    Interrupting& operator=(const Interrupting&) = delete;
    ~Interrupting() { ::sigaction(SIGUSR1, &previous_, nullptr); }

private:
    struct sigaction previous_ {};
};

TEST(WriteAll, EveryByteArrivesInOrderThroughShortAndInterruptedWrites) {
    const Interrupting interrupting;
    Pipe pipe = makePipe();
    ::fcntl(pipe.write.get(), F_SETPIPE_SZ, 4096);
    std::string bytes(1 << 20, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    }

    const pthread_t writer = ::pthread_self();
    std::atomic<bool> done{false};
    std::string received;
    std::thread reader([&] {
        char chunk[1000];
        for (;;) {
            if (!done.load()) {
                ::pthread_kill(writer, SIGUSR1);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            const ssize_t n = ::read(pipe.read.get(), chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            received.append(chunk, static_cast<size_t>(n));
        }
    });
    const int error = writeAll(pipe.write.get(), bytes);
    done = true;
    EXPECT_TRUE(pipe.write.close());
    reader.join();

    EXPECT_EQ(error, 0) << std::strerror(error);
    EXPECT_GT(gInterruptions.load(), 0);
    ASSERT_EQ(received.size(), bytes.size());
    EXPECT_TRUE(received == bytes);
}

TEST(WriteAll, ReportsTheErrorOfTheWriteThatFailed) {
    // A pipe without a reader: EPIPE, not success. SIGPIPE is ignored for
    // the while, so that the test process lives to see the error.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ::sigaction(SIGPIPE, &ignore, &previous);
    Pipe pipe = makePipe();
    pipe.read = UniqueFd();
    EXPECT_EQ(writeAll(pipe.write.get(), "lost"), EPIPE);
    ::sigaction(SIGPIPE, &previous, nullptr);

    EXPECT_EQ(writeAll(-1, "nowhere"), EBADF);
    Pipe readOnly = makePipe();
    EXPECT_EQ(writeAll(readOnly.read.get(), "wrong end"), EBADF);
}

TEST(WriteAll, NothingToWriteSucceedsWithoutWriting) {
    EXPECT_EQ(writeAll(-1, std::string_view()), 0);
}

// readAll takes a file to its end up to its bound and refuses one byte
// more, as for a file that grows without end, in bounded memory.
TEST(ReadAll, TakesEveryByteUpToTheBoundAndRefusesOneMore) {
    const std::string bytes(40000, 'x'); // more than one read's buffer
    for (const size_t limit : {bytes.size(), bytes.size() + 1, bytes.size() - 1}) {
        Pipe p = makePipe();
        std::thread writer([&] {
            EXPECT_EQ(writeAll(p.write.get(), bytes), 0);
            p.write.close();
        });
        errno = 0;
        const std::optional<std::string> read = files::readAll(p.read.get(), limit);
        writer.join();
        if (limit >= bytes.size()) {
            ASSERT_TRUE(read) << limit;
            EXPECT_EQ(*read, bytes);
        } else {
            EXPECT_FALSE(read);
            EXPECT_EQ(errno, EFBIG);
        }
    }
}

TEST(ReadAll, ReportsTheErrorOfTheReadThatFailed) {
    errno = 0;
    EXPECT_FALSE(files::readAll(-1, 100));
    EXPECT_EQ(errno, EBADF);
}

TEST(UniqueFd, ClosesWhatItOwnsOnceAndHandsOverOnMoveOrRelease) {
    Pipe pipe = makePipe();
    const int fd = pipe.read.get();
    {
        UniqueFd moved(std::move(pipe.read));
        EXPECT_FALSE(pipe.read);
        EXPECT_EQ(moved.get(), fd);
        EXPECT_TRUE(isOpen(fd));
    }
    EXPECT_FALSE(isOpen(fd));

    const int released = pipe.write.release();
    EXPECT_FALSE(pipe.write);
    EXPECT_TRUE(isOpen(released));
    UniqueFd owner(released);
    UniqueFd other = makePipe().read;
    const int otherFd = other.get();
    other = std::move(owner); // closes what `other` held before
    EXPECT_FALSE(isOpen(otherFd));
    EXPECT_TRUE(isOpen(released));
    EXPECT_TRUE(other.close());
    EXPECT_FALSE(isOpen(released));
    EXPECT_TRUE(other.close()); // nothing left to close
}

} // namespace
