// Runs a program as a child process, from an argument vector and never
// through a shell, with a time limit: its standard input is /dev/null, its
// standard output is discarded and its standard error is kept, up to a
// bound, for the message a failure prints.
//
//   ChildOutcome r = runChild({exe, "--out", file}, std::chrono::seconds(120));
//   if (!r.succeeded()) { std::cerr << r.describe() << "\n" << r.err; }
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace preview {

struct ChildOutcome {
    bool started = false;
    int startError = 0;  // errno of a failed start
    int exitStatus = -1; // when it exited
    int signal = 0;      // when a signal ended it
    bool timedOut = false;
    bool interrupted = false; // stopped because the preview itself was asked to stop
    std::string err;          // its standard error, at most kMaxErrBytes of it

    bool succeeded() const {
        return started && !timedOut && !interrupted && signal == 0 && exitStatus == 0;
    }
    // "exited with status 3", "was killed by signal 11", "did not finish within 5 s", ...
    std::string describe(std::chrono::seconds timeout) const;
};

inline constexpr size_t kMaxErrBytes = 16 * 1024;

// The child runs in a process group of its own, so that on a time-out, or
// when the preview is interrupted, the whole group is killed, grandchildren
// included.
ChildOutcome runChild(const std::vector<std::string>& argv, std::chrono::seconds timeout);

// Makes SIGINT, SIGTERM and SIGHUP stop every child being waited for and mark
// the process as interrupted, instead of ending it at once: the caller then
// stops on its own and cleans up. Called once, by the program's main.
void catchInterruptions();

// Whether one of those signals has arrived.
bool interrupted();

} // namespace preview
