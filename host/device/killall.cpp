// killall: the device's own program at /usr/bin/killall. It signals the
// device's processes of the given names and no other process:
//
//   killall [-SIGNAL] NAME...      (SIGNAL a number or a name: -9, -KILL, -SIGTERM)
//   killall --help | --version
//
// It never calls kill(2). It asks the device's supervisor, through the
// supervisor's socket inside the device root, which signals its own
// children, each through a descriptor of that very process (a pidfd), so a
// process outside the device, or one that took over a pid the device used,
// cannot be reached. Without the device's processes nothing matches.
// Status: 0 when a process was signalled, 1 when none matched, 2 for a bad
// command line.
#include "foundation/Device.h"
#include "foundation/DeviceFs.h"
#include "system/DeviceSocket.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#ifndef NYXTONE_VERSION
#error "NYXTONE_VERSION is defined by the build (the project's version)"
#endif

namespace {

constexpr const char* kUsage = "usage: killall [-SIGNAL] NAME...\n"
                               "       killall --help | --version\n";

struct SignalName {
    const char* name;
    int number;
};
constexpr SignalName kSignals[] = {{"HUP", SIGHUP},   {"INT", SIGINT},   {"QUIT", SIGQUIT},
                                   {"KILL", SIGKILL}, {"TERM", SIGTERM}, {"USR1", SIGUSR1},
                                   {"USR2", SIGUSR2}, {"STOP", SIGSTOP}, {"CONT", SIGCONT}};

// The signal of "-9", "-KILL" or "-SIGKILL"; 0 when it names none.
int signalOf(std::string_view s) {
    if (s.substr(0, 3) == "SIG") {
        s.remove_prefix(3);
    }
    if (!s.empty() && s.size() <= 2 &&
        s.find_first_not_of("0123456789") == std::string_view::npos) {
        const int n = std::atoi(std::string(s).c_str());
        return n > 0 && n < NSIG ? n : 0;
    }
    for (const SignalName& k : kSignals) {
        if (s == k.name) {
            return k.number;
        }
    }
    return 0;
}

int refuse(const std::string& why) {
    std::fprintf(stderr, "killall: %s\n%s", why.c_str(), kUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int signal = SIGTERM;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("killall %s\n", NYXTONE_VERSION);
            return 0;
        }
        if (a.size() > 1 && a[0] == '-' && names.empty()) {
            signal = signalOf(a.substr(1));
            if (signal == 0) {
                return refuse("unknown signal \"" + std::string(a) + "\"");
            }
            continue;
        }
        if (a.empty() || a.find(' ') != std::string_view::npos || a.size() > 255) {
            return refuse("no process is named \"" + std::string(a) + "\"");
        }
        names.emplace_back(a);
    }
    if (names.empty()) {
        return refuse("a process name is required");
    }
    const device::DeviceFs fs;
    files::UniqueFd s = services::connectDeviceSocket(fs, services::kSupervisorSocket);
    long signalled = 0;
    for (const std::string& name : names) {
        if (!s ||
            !services::sendMessage(s.get(), "signal " + std::to_string(signal) + " " + name)) {
            break;
        }
        const std::optional<std::string> answer = services::receiveMessage(s.get());
        if (answer && answer->rfind("signalled ", 0) == 0) {
            signalled += std::atol(answer->c_str() + 10);
        }
    }
    if (signalled == 0) {
        std::fputs("No matching processes were found\n", stderr);
        return 1;
    }
    return 0;
}
