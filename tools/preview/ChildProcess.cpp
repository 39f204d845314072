// Child processes with a time limit.
#include "ChildProcess.h"

#include "foundation/UniqueFd.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace preview {
namespace {

using Clock = std::chrono::steady_clock;
using device::UniqueFd;

// Reads the pipe until the child closes it or the deadline passes; answers
// false when the deadline passed. What lies beyond the bound is read and
// dropped, so that a chatty child never blocks on a full pipe.
bool drain(int fd, std::string& sink, Clock::time_point deadline) {
    char buffer[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return ready == 0 ? false : true;
        }
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return true;
        }
        const size_t room = kMaxErrBytes - std::min(sink.size(), kMaxErrBytes);
        sink.append(buffer, std::min(room, static_cast<size_t>(n)));
    }
}

// Waits for the child until the deadline; answers false when it passed.
bool reap(pid_t pid, int& status, Clock::time_point deadline) {
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

} // namespace

std::string ChildOutcome::describe(std::chrono::seconds timeout) const {
    if (!started) {
        return std::string("could not be started: ") + std::strerror(startError);
    }
    if (timedOut) {
        return "did not finish within " + std::to_string(timeout.count()) + " s and was stopped";
    }
    if (signal != 0) {
        return "was killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    }
    return "exited with status " + std::to_string(exitStatus);
}

ChildOutcome runChild(const std::vector<std::string>& argv, std::chrono::seconds timeout) {
    ChildOutcome outcome;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        outcome.startError = errno;
        return outcome;
    }
    UniqueFd readEnd(fds[0]);
    UniqueFd writeEnd(fds[1]);
    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.get(), 2);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&setup.attributes, 0);

    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, args[0], &setup.actions, &setup.attributes, args.data(), environ);
    writeEnd.close();
    if (spawned != 0) {
        outcome.startError = spawned;
        return outcome;
    }
    outcome.started = true;
    const Clock::time_point deadline = Clock::now() + timeout;
    int status = 0;
    if (!drain(readEnd.get(), outcome.err, deadline) || !reap(pid, status, deadline)) {
        outcome.timedOut = true;
        kill(-pid, SIGKILL);
        waitpid(pid, &status, 0);
        return outcome;
    }
    if (WIFEXITED(status)) {
        outcome.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
    return outcome;
}

} // namespace preview
