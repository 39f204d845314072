// Runs a program as a child process and collects what it prints; used by the
// end-to-end tests that start the simulated apps afresh.
#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

struct ChildResult {
    int status = -1;       // exit status, or -1 when it did not exit normally
    bool timedOut = false; // killed because it ran past the time-out: a hang
    std::string out;
    std::string err;
};

// Reads both pipes until both are closed, whichever the child writes first,
// or until the deadline passes; answers false when it passed.
inline bool drainBoth(int outFd, int errFd, std::string& out, std::string& err,
                      std::chrono::steady_clock::time_point deadline) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) < 0) {
            return true;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                continue;
            }
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                fds[i].fd = -1;
                --open;
            }
        }
    }
    return true;
}

// The arguments are passed as they are, without a shell. The time-out is
// generous: it only tells a hung child from a finished one. With
// `stdoutPath` the child's standard output is that file (/dev/full, say)
// and `out` stays empty.
inline ChildResult runChild(const std::vector<std::string>& argv,
                            std::chrono::seconds timeout = std::chrono::seconds(60),
                            const char* stdoutPath = nullptr) {
    ChildResult result;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutPath) {
        posix_spawn_file_actions_addopen(&actions, 1, stdoutPath, O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    }
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    if (spawned == 0) {
        if (!drainBoth(out[0], err[0], result.out, result.err,
                       std::chrono::steady_clock::now() + timeout)) {
            result.timedOut = true;
            kill(pid, SIGKILL);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    close(out[0]);
    close(err[0]);
    return result;
}

// "key = value" lines as a map; other lines are ignored.
inline std::map<std::string, std::string> parseReport(const std::string& text) {
    std::map<std::string, std::string> report;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        size_t eq = line.find(" = ");
        if (eq != std::string::npos) {
            report[line.substr(0, eq)] = line.substr(eq + 3);
        }
    }
    return report;
}
