// Child processes with a time limit.
#include "ChildProcess.h"

#include "objc/UniqueFd.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Runs one child process at a time to its end, keeping a bounded part of its standard error.
// runChild spawns the child in its own process group with a pipe on descriptor 2, then drain
// empties that pipe and reap collects the status, both against the same deadline. Both ask
// stopped() between short waits, so a signal noted in gInterrupted, or a passed deadline, ends
// either phase and leads to the kill of the whole group. Nothing resets gInterrupted: once it is
// set, a later runChild still spawns its child but stops it at the first check.
extern char** environ;

namespace preview {
namespace {

using Clock = std::chrono::steady_clock;
using files::UniqueFd;

volatile sig_atomic_t gInterrupted = 0;

void onInterruption(int) {
    gInterrupted = 1;
}

enum class Waited { Done, TimedOut, Interrupted };

// Done here only means that there is no reason to stop yet. An interruption wins over a passed
// deadline, so the outcome reports the interruption when both hold.
Waited stopped(Clock::time_point deadline) {
    if (gInterrupted) {
        return Waited::Interrupted;
    }
    return Clock::now() >= deadline ? Waited::TimedOut : Waited::Done;
}

// Reads the pipe until the child closes it, the deadline passes or the
// preview is interrupted. What lies beyond the bound is read and dropped, so
// that a chatty child never blocks on a full pipe. The wait is cut into
// short polls, so that an interruption is seen even when the signal arrived
// just before poll began.
Waited drain(int fd, std::string& sink, Clock::time_point deadline) {
    char buffer[4096];
    for (;;) {
        if (const Waited w = stopped(deadline); w != Waited::Done) {
            return w;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{fd, POLLIN, 0};
        // The cast to milliseconds truncates, so the added 1 keeps the last fraction from becoming
        // a busy loop of zero waits: 0.4 ms left gives a wait of 1 ms, 5 s left gives the cap of
        // 100 ms.
        const int ready = poll(&p, 1, static_cast<int>(std::min<long>(left.count() + 1, 100)));
        if (ready == 0 || (ready < 0 && errno == EINTR)) {
            continue;
        }
        if (ready < 0) {
            return Waited::Done;
        }
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero is end of file, which comes once no process holds the write end any more. A
        // grandchild that inherited standard error therefore keeps the loop going after the child
        // itself has ended.
        if (n <= 0) {
            return Waited::Done;
        }
        // The inner min keeps the subtraction from wrapping. With 16000 bytes held and 4096 just
        // read, room is 384 and the other 3712 are dropped.
        const size_t room = kMaxErrBytes - std::min(sink.size(), kMaxErrBytes);
        sink.append(buffer, std::min(room, static_cast<size_t>(n)));
    }
}

// Waits for the child until it ends, the deadline passes or the preview is
// interrupted.
Waited reap(pid_t pid, int& status, Clock::time_point deadline) {
    for (;;) {
        // A child may close its standard error and run on, so the wait must not block: WNOHANG
        // lets the deadline and the interruption be looked at every 2 ms.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            return Waited::Done;
        }
        if (const Waited w = stopped(deadline); w != Waited::Done) {
            return w;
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
    // The destructor frees what the two members hold, so a copy would free it twice.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

} // namespace

std::string ChildOutcome::describe(std::chrono::seconds timeout) const {
    if (interrupted) {
        return "was stopped because the preview was interrupted";
    }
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
    // The pipe's own descriptors are close-on-exec; the duplicate made on descriptor 2 is not, and
    // is what the child writes to.
    posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.get(), 2);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose id is the child's pid, which is what lets kill(-pid) below
    // reach the child's descendants too.
    posix_spawnattr_setpgroup(&setup.attributes, 0);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    // posix_spawn needs the null at the end. It takes args[0] as a path and does not search PATH,
    // so argv must hold at least the program.
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, args[0], &setup.actions, &setup.attributes, args.data(), environ);
    // The parent's copy has to go before drain: while it is open, the pipe never reports end of
    // file.
    writeEnd.close();
    if (spawned != 0) {
        outcome.startError = spawned;
        return outcome;
    }
    outcome.started = true;
    const Clock::time_point deadline = Clock::now() + timeout;
    int status = 0;
    Waited waited = drain(readEnd.get(), outcome.err, deadline);
    if (waited == Waited::Done) {
        waited = reap(pid, status, deadline);
    }
    if (waited != Waited::Done) {
        outcome.timedOut = waited == Waited::TimedOut;
        outcome.interrupted = waited == Waited::Interrupted;
        // The child has not been collected yet, so its pid, and with it the group id, cannot have
        // passed to another process. The waitpid after it leaves no zombie behind.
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

void catchInterruptions() {
    struct sigaction action {};
    // No SA_RESTART is set, so a signal also cuts a running poll short with EINTR.
    action.sa_handler = onInterruption;
    sigemptyset(&action.sa_mask);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(sig, &action, nullptr);
    }
}

bool interrupted() {
    return gInterrupted != 0;
}

} // namespace preview
