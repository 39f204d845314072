// The device's posix_spawn and waitpid.
#include "Spawn.h"

#include "foundation/Device.h"
#include "foundation/DeviceFs.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// The real waitpid, reached by its system call: this file's `waitpid` is
// the device's, through the header.
pid_t hostWaitpid(pid_t pid, int* status, int options) {
    return static_cast<pid_t>(::syscall(SYS_wait4, pid, status, options, nullptr));
}

// Drops every NYXTONE_DEVICE_ROOT entry of the caller and appends this process's own root, so the
// child works on the same device whatever envp says. A null envp yields that one entry.
std::vector<std::string> childEnvironment(char* const envp[]) {
    constexpr std::string_view kRoot = "NYXTONE_DEVICE_ROOT=";
    std::vector<std::string> out;
    for (char* const* e = envp; e && *e; ++e) {
        if (std::string_view(*e).substr(0, kRoot.size()) != kRoot) {
            out.emplace_back(*e);
        }
    }
    out.push_back(std::string(kRoot) + device::root());
    return out;
}

} // namespace

namespace services {

// Answers 0 or an error number, as posix_spawn does, and writes *pid only on success. The program
// is run through the descriptor openProgram gave, so the path is not looked up a second time.
int spawnDeviceProgram(pid_t* pid, std::string_view path, char* const argv[], char* const envp[],
                       bool supervised) {
    if (!argv) {
        return EINVAL;
    }
    const device::DeviceFs fs;
    // Cleared so that a failure which sets no errno can be told apart and answered as ENOENT.
    errno = 0;
    files::UniqueFd program = fs.openProgram(path);
    if (!program) {
        return errno ? errno : ENOENT;
    }
    // Built before the fork, because the child must not allocate. The strings have to outlive env,
    // which only points into them.
    const std::vector<std::string> environment = childEnvironment(envp);
    std::vector<char*> env;
    env.reserve(environment.size() + 1);
    for (const std::string& e : environment) {
        env.push_back(const_cast<char*>(e.c_str()));
    }
    env.push_back(nullptr);
    // The exec's error comes back through a pipe closed on a successful exec.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return errno;
    }
    // Taken before the fork, so that the child can tell whether its parent has changed.
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        const int e = errno;
        ::close(report[0]);
        ::close(report[1]);
        return e;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        if (supervised) {
            // A blocked signal mask and an ignored SIGPIPE would both survive the exec, so a
            // supervised program gets them reset.
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::signal(SIGPIPE, SIG_DFL);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) {
                ::_exit(127); // the parent ended before the request took hold
            }
        }
        ::syscall(SYS_execveat, program.get(), "", argv, env.data(), AT_EMPTY_PATH);
        const int e = errno;
        (void)!::write(report[1], &e, sizeof e);
        ::_exit(127);
    }
    ::close(report[1]);
    int execError = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &execError, sizeof execError);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    // A whole int means the exec failed: the child is reaped here, since the caller never learns
    // its pid. A successful exec closes the pipe and the read gives 0.
    if (n == static_cast<ssize_t>(sizeof execError)) {
        int ignored = 0;
        while (hostWaitpid(child, &ignored, 0) < 0 && errno == EINTR) {
        }
        return execError;
    }
    if (pid) {
        *pid = child;
    }
    return 0;
}

} // namespace services

extern "C" int nyx_device_posix_spawn(pid_t* pid, const char* path,
                                      const posix_spawn_file_actions_t* fileActions,
                                      const posix_spawnattr_t* attributes, char* const argv[],
                                      char* const envp[]) {
    if (!path) {
        return EINVAL;
    }
    // Refused rather than ignored, so a caller does not believe its file actions or attributes
    // took effect.
    if (fileActions || attributes) {
        return ENOTSUP;
    }
    return services::spawnDeviceProgram(pid, path, argv, envp, false);
}

extern "C" pid_t nyx_device_waitpid(pid_t pid, int* status, int options) {
    using namespace darwin;
    // kWEXITED is accepted but has no counterpart below, because waitpid reports ended children
    // anyway.
    constexpr int kKnown = kWNOHANG | kWUNTRACED | kWEXITED | kWSTOPPED | kWCONTINUED;
    if ((options & ~kKnown) != 0) {
        errno = EINVAL;
        return -1;
    }
    int host = 0;
    // Flags are translated one by one, not passed through: kWNOHANG with kWSTOPPED becomes WNOHANG
    // with WUNTRACED.
    host |= (options & kWNOHANG) ? WNOHANG : 0;
    host |= (options & (kWUNTRACED | kWSTOPPED)) ? WUNTRACED : 0;
    host |= (options & kWCONTINUED) ? WCONTINUED : 0;
    return hostWaitpid(pid, status, host);
}
