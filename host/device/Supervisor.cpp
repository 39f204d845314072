// The supervisor and the commands that start, ask and stop it.
#include "Supervisor.h"

#include "NotifyService.h"
#include "foundation/Device.h"
#include "foundation/DeviceFs.h"
#include "host/messenger/MessengerPaths.h"
#include "system/DeviceSocket.h"
#include "system/Spawn.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace devproc {
namespace {

// Starts a background supervisor for a device's processes and lets later commands query or stop
// it. The start command locks the record file, forks, and waits on a pipe for "ready" or an error
// text; the child keeps the lock through its inherited descriptor. From then on a single poll loop
// handles signals, control requests, notifications and the end of either child process. The status
// and stop commands judge by the lock, not by the recorded pid, whether a supervisor lives, and
// only then talk to it over the control socket.
constexpr const char* kBackboardd = "/usr/libexec/backboardd";
constexpr const char* kRecordName = "supervisor.pid";
constexpr size_t kMaxControlClients = 64;

// The descriptor names this one process, so a signal sent through it cannot reach another that
// later gets the same pid. It also polls readable once the process has ended, which is how the
// loop notices.
int pidfdOpen(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}
int pidfdSignal(int pidfd, int signal) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

// A child of the supervisor: its name (what killall matches), its pid and a
// descriptor of the process itself.
struct Child {
    // Also passed to the program as its argv[0].
    std::string name;
    pid_t pid = 0;
    // Held from a launch until reap clears it; running() rests on this alone, not on pid.
    files::UniqueFd pidfd;
    std::string lastEnd = "none"; // how the last one ended
    long starts = 0;
    bool running() const { return static_cast<bool>(pidfd); }
};

// Turns a waitpid status into the text shown by the status request: a child ended by SIGKILL gives
// "signal 9", one that returned 1 gives "exited 1".
std::string describeEnd(int status) {
    if (WIFEXITED(status)) {
        return "exited " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return "signal " + std::to_string(WTERMSIG(status));
    }
    return "ended";
}

// Owns the listening sockets, the control connections and both children. Everything runs on one
// thread, so no member needs a lock, but whatever blocks in a handler holds up all the others.
class Supervisor {
public:
    Supervisor(files::UniqueFd control, files::UniqueFd notify, files::UniqueFd signals)
        : control_(std::move(control)), notify_(std::move(notify)), signals_(std::move(signals)) {
        backboardd_.name = "backboardd";
        messenger_.name = "Messenger";
    }

    // Starts backboardd (required) and Messenger (when installed).
    std::string boot() {
        if (int e = launch(backboardd_, kBackboardd); e != 0) {
            return std::string("cannot run ") + kBackboardd + ": " + std::strerror(e);
        }
        // The result is not looked at: a device on which Messenger cannot be started still boots,
        // and the reason is kept in its lastEnd.
        launchMessenger();
        return "";
    }

    void run() {
        while (!stopping_) {
            // The set is rebuilt each round with a fixed layout: slots 0 to 4 as pushed here,
            // control connections from 5, notification connections from firstNotify. The handlers
            // below rely on these positions.
            std::vector<pollfd> fds;
            fds.push_back({signals_.get(), POLLIN, 0});
            fds.push_back({control_.get(), POLLIN, 0});
            fds.push_back({notify_.listener(), POLLIN, 0});
            // poll skips a negative descriptor and leaves its revents at 0, so a child that is not
            // running keeps its slot without causing events.
            fds.push_back({backboardd_.running() ? backboardd_.pidfd.get() : -1, POLLIN, 0});
            fds.push_back({messenger_.running() ? messenger_.pidfd.get() : -1, POLLIN, 0});
            for (const files::UniqueFd& c : clients_) {
                fds.push_back({c.get(), POLLIN, 0});
            }
            const size_t firstNotify = fds.size();
            notify_.addPollFds(fds);
            // After a failed poll, an interruption for example, revents means nothing, so the
            // round is started over.
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                continue;
            }
            if (fds[0].revents) {
                signalfd_siginfo info{};
                (void)!::read(signals_.get(), &info, sizeof info);
                // Only the flag is set: the rest of this round is still served, and the children
                // are ended after the loop.
                stopping_ = true;
            }
            if (fds[1].revents & POLLIN) {
                acceptControl();
            }
            if (fds[2].revents & POLLIN) {
                notify_.accept();
            }
            if (fds[3].revents) {
                backboarddEnded();
            }
            if (fds[4].revents) {
                reap(messenger_);
            }
            // The end is firstNotify rather than 5 plus the size of clients_, because
            // acceptControl may have added a connection above that has no slot in this set.
            serveControl(fds, 5, firstNotify);
            notify_.serve(fds, firstNotify);
        }
        endChildren();
    }

private:
    // Starts the program with its name as the only argument and an empty environment. Returns 0 or
    // an errno value; on failure the pid, descriptor and start count stay as they were, and only
    // lastEnd changes.
    int launch(Child& child, const std::string& devicePath) {
        std::vector<char*> argv{child.name.data(), nullptr};
        char* env[] = {nullptr};
        pid_t pid = 0;
        const int e = services::spawnDeviceProgram(&pid, devicePath, argv.data(), env, true);
        if (e != 0) {
            child.lastEnd = std::string("not started: ") + std::strerror(e);
            return e;
        }
        child.pid = pid;
        child.pidfd = files::UniqueFd(pidfdOpen(pid));
        ++child.starts;
        return 0;
    }

    // Leaves at most one Messenger: a running one is killed and reaped first, since launch
    // overwrites the pid and descriptor needed to wait for it.
    void launchMessenger() {
        if (messenger_.running()) {
            pidfdSignal(messenger_.pidfd.get(), SIGKILL);
            reap(messenger_);
        }
        launch(messenger_, std::string(messenger::kBundlePath) + "/Messenger");
    }

    // Collects the child's status and marks it as not running. waitpid blocks until the child
    // ends, so a call for one that is still running would stop the whole loop.
    void reap(Child& child) {
        int status = 0;
        // Without the retry an interrupted wait would leave status at 0, and the end would be
        // recorded as "exited 0".
        while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
        }
        child.lastEnd = describeEnd(status);
        child.pidfd = files::UniqueFd();
        child.pid = 0;
    }

    // A respring: backboardd again, and Messenger afresh with it. A
    // backboardd that keeps ending at once is restarted at most ten times a
    // second.
    void backboarddEnded() {
        reap(backboardd_);
        const auto now = std::chrono::steady_clock::now();
        if (now - lastRestart_ < std::chrono::milliseconds(100)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        lastRestart_ = now;
        launch(backboardd_, kBackboardd);
        launchMessenger();
    }

    void acceptControl() {
        files::UniqueFd c(::accept4(control_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        // A connection over the limit is closed when c goes out of scope.
        if (c && clients_.size() < kMaxControlClients) {
            clients_.push_back(std::move(c));
        }
    }

    // Slots first up to end belong to clients_ in the same order: with first at 5, slot 7 is
    // clients_[2]. This holds because connections are only appended between building the set and
    // this call.
    void serveControl(const std::vector<pollfd>& fds, size_t first, size_t end) {
        std::vector<size_t> closed;
        for (size_t i = first; i < end; ++i) {
            if (!fds[i].revents) {
                continue;
            }
            const size_t index = i - first;
            std::optional<std::string> request = services::receiveMessage(fds[i].fd);
            if (!request || !answer(fds[i].fd, *request)) {
                closed.push_back(index);
            }
        }
        // The indexes were gathered in rising order, so erasing in reverse keeps the remaining
        // ones valid.
        for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
            clients_.erase(clients_.begin() + static_cast<long>(*it));
        }
    }

    std::string describe(const Child& c) const {
        const std::string state = c.running() ? "running " + std::to_string(c.pid) : "not running";
        return c.name + " = " + state + ", started " + std::to_string(c.starts) +
               " times, last end " + c.lastEnd + "\n";
    }

    // Returns whether the reply could be sent; on false the caller closes the connection. An
    // unknown request is answered with "refused" and the connection stays open.
    bool answer(int fd, const std::string& request) {
        if (request == "status") {
            return services::sendMessage(
                fd, "supervisor = running " + std::to_string(::getpid()) + "\n" +
                        describe(backboardd_) + describe(messenger_) +
                        "notifications = " + std::to_string(notify_.clients()) + " connected\n");
        }
        if (request == "stop") {
            // The reply goes out before the children are ended, so "stopping" confirms the request
            // and not its completion; the stop command therefore waits for the lock as well.
            stopping_ = true;
            return services::sendMessage(fd, "stopping");
        }
        // "signal N NAME": the supervisor's children of that name, never another process.
        int signal = 0;
        char name[256] = {};
        // The width 255 leaves room for the terminator in name. "signal 15 Messenger" sends
        // SIGTERM to a running Messenger and answers "signalled 1"; an unknown name gives
        // "signalled 0", while signal 0 or one from NSIG up is refused.
        if (std::sscanf(request.c_str(), "signal %d %255s", &signal, name) == 2 && signal > 0 &&
            signal < NSIG) {
            long count = 0;
            for (Child* c : {&backboardd_, &messenger_}) {
                if (c->running() && c->name == name && pidfdSignal(c->pidfd.get(), signal) == 0) {
                    ++count;
                }
            }
            return services::sendMessage(fd, "signalled " + std::to_string(count));
        }
        return services::sendMessage(fd, "refused");
    }

    // Runs after the loop, so an ended backboardd is no longer started again. Messenger goes
    // first, then backboardd.
    void endChildren() {
        for (Child* c : {&messenger_, &backboardd_}) {
            if (!c->running()) {
                continue;
            }
            pidfdSignal(c->pidfd.get(), SIGTERM);
            pollfd p{c->pidfd.get(), POLLIN, 0};
            // The descriptor becomes readable when the child ends. Each child has 2000 ms after
            // SIGTERM; a timeout or a failed poll leads to SIGKILL, so the reap below does not
            // wait on a child that ignores SIGTERM. Two stubborn children take about 4 seconds,
            // within the 10 that stop allows.
            if (::poll(&p, 1, 2000) <= 0) {
                pidfdSignal(c->pidfd.get(), SIGKILL);
            }
            reap(*c);
        }
    }

    files::UniqueFd control_;
    NotifyService notify_;
    files::UniqueFd signals_;
    // Only appended to between building the poll set and serveControl, which finds entries by
    // position.
    std::vector<files::UniqueFd> clients_;
    Child backboardd_;
    Child messenger_;
    bool stopping_ = false;
    std::chrono::steady_clock::time_point lastRestart_{};
};

// The record's folder inside the device and the record, opened without
// following a link at its name.
struct Record {
    // Kept open so that the sockets and the record can be removed by name relative to it at the
    // end.
    files::UniqueFd folder;
    // Carries the lock: the supervisor counts as alive for as long as this open file is held.
    files::UniqueFd file;
};

// With create false a missing folder or record is not made but gives nullopt, which status and
// stop take to mean that nothing runs.
std::optional<Record> openRecord(const device::DeviceFs& fs, bool create) {
    if (create && !fs.makeFolders(services::kRunFolder)) {
        return std::nullopt;
    }
    Record r;
    r.folder = fs.openFolder(services::kRunFolder);
    if (!r.folder) {
        return std::nullopt;
    }
    // There is no O_TRUNC, because start still reads the previous pid from the file. O_CLOEXEC
    // keeps the descriptor, and the lock with it, out of programs the supervisor executes; a copy
    // there could hold the lock after the supervisor is gone.
    const int flags = (create ? O_RDWR | O_CREAT : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC;
    r.file = files::UniqueFd(::openat(r.folder.get(), kRecordName, flags, 0600));
    if (!r.file) {
        return std::nullopt;
    }
    return r;
}

// Gives the pid as text, "412" for a file holding "412\n", or an empty string when the file is
// empty, unreadable or holds anything but digits. It is used for messages only; no signal is sent
// to it.
std::string recordedPid(int fd) {
    char buffer[32] = {};
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    std::string s(buffer, n > 0 ? static_cast<size_t>(n) : 0);
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) {
        s.pop_back();
    }
    return s.find_first_not_of("0123456789") == std::string::npos ? s : "";
}

// Tests for the supervisor's exclusive lock by trying for a shared one without waiting, and gives
// it back at once if granted. Shared locks do not exclude each other, so several commands can test
// at the same time. An error other than EWOULDBLOCK counts as not locked.
bool locked(int fd) {
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

// Every descriptor but the standard ones and `kept` is closed: what the
// starting program inherited (a caller's pipes among them) must not be held
// open for the supervisor's lifetime.
void closeAllBut(std::vector<int> kept) {
    kept.push_back(2);
    std::sort(kept.begin(), kept.end());
    int from = 3;
    // Closes the gaps between the sorted descriptors: with 5 and 8 kept, it closes 3 to 4, then 6
    // to 7, and after the loop everything from 9 up. Numbers below 3 are passed over.
    for (int fd : kept) {
        if (fd >= from) {
            if (fd > from) {
                ::close_range(static_cast<unsigned>(from), static_cast<unsigned>(fd - 1), 0);
            }
            from = fd + 1;
        }
    }
    ::close_range(static_cast<unsigned>(from), ~0U, 0);
}

// The background process: never returns.
[[noreturn]] void becomeSupervisor(Record record, int ready) {
    closeAllBut({record.folder.get(), record.file.get(), ready});
    ::setsid();
    // Cuts the standard streams off from the starting terminal or pipes, so errors from here on
    // reach the user only through the ready pipe.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    for (int fd = 0; fd <= 2; ++fd) {
        ::dup2(null, fd);
    }
    // The signals must be blocked to be read from the signalfd; otherwise their default action
    // would end the process without ending its children.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
    // Writing to a pipe or socket whose reader has gone then returns an error instead of killing
    // the supervisor.
    std::signal(SIGPIPE, SIG_IGN);
    files::UniqueFd signals(::signalfd(-1, &set, SFD_CLOEXEC));
    // Written after the fork, when getpid gives the supervisor's own pid. The file is emptied
    // first: "678\n" over an old "12345\n" would leave "678\n5\n", which recordedPid rejects.
    const std::string pid = std::to_string(::getpid()) + "\n";
    (void)!::ftruncate(record.file.get(), 0);
    (void)!::pwrite(record.file.get(), pid.data(), pid.size(), 0);

    const device::DeviceFs fs;
    files::UniqueFd control = services::listenDeviceSocket(fs, services::kSupervisorSocket);
    files::UniqueFd notify = services::listenDeviceSocket(fs, services::kNotifySocket);
    std::string error;
    if (!control || !notify) {
        error = std::string("cannot make the device's sockets in ") + services::kRunFolder + ": " +
                std::strerror(errno);
    }
    // Optional so that it can be destroyed, and its sockets closed, before their names are removed
    // below.
    std::optional<Supervisor> supervisor;
    if (error.empty()) {
        supervisor.emplace(std::move(control), std::move(notify), std::move(signals));
        error = supervisor->boot();
    }
    // The starting command compares this with exactly "ready"; any other text is printed as the
    // error.
    const std::string message = error.empty() ? "ready" : error;
    (void)!::write(ready, message.data(), message.size());
    ::close(ready);
    if (error.empty()) {
        // Returns only after a stop request or one of the blocked signals, with the children
        // already ended.
        supervisor->run();
        supervisor.reset();
    }
    ::unlinkat(record.folder.get(), "supervisor.sock", 0);
    ::unlinkat(record.folder.get(), "notify.sock", 0);
    if (error.empty()) {
        ::unlinkat(record.folder.get(), kRecordName, 0);
    }
    ::_exit(error.empty() ? 0 : 1);
}

} // namespace

// Returns 0 once the supervisor has reported that it is ready, and 1 on any failure.
int start(const std::string& root) {
    const device::DeviceFs fs(root);
    std::optional<Record> record = openRecord(fs, true);
    if (!record) {
        std::fprintf(stderr, "nyxtone-device: cannot make the record %s on the device: %s\n",
                     services::kSupervisorRecord, std::strerror(errno));
        return 1;
    }
    // The lock decides, not the existence of the record: the kernel drops it when its holder dies,
    // so a leftover file does not prevent a start. It belongs to the open file, which the fork
    // shares, so it outlives this process in the child.
    if (::flock(record->file.get(), LOCK_EX | LOCK_NB) != 0) {
        std::fprintf(stderr, "nyxtone-device: the device's processes already run (supervisor %s)\n",
                     recordedPid(record->file.get()).c_str());
        return 1;
    }
    // With the lock held here, a pid in the file can only be that of a supervisor that has gone.
    if (const std::string stale = recordedPid(record->file.get()); !stale.empty()) {
        std::printf("recovered a stale record: supervisor %s no longer runs\n", stale.c_str());
    }
    if (!fs.status(kBackboardd)) {
        std::fprintf(stderr, "nyxtone-device: the device has no %s (nyxtone-install lays it out)\n",
                     kBackboardd);
        return 1;
    }
    // Flushed before the fork so that the child does not inherit a copy of unwritten output.
    std::fflush(stdout);
    int ready[2];
    // O_CLOEXEC matters because boot starts backboardd before the pipe is closed: a write end left
    // open there would keep the read loop below from ever reaching its end.
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        return 1;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        std::fprintf(stderr, "nyxtone-device: cannot start the supervisor: %s\n",
                     std::strerror(errno));
        return 1;
    }
    if (child == 0) {
        ::close(ready[0]);
        becomeSupervisor(std::move(*record), ready[1]);
    }
    ::close(ready[1]);
    std::string message;
    char buffer[512];
    // Reads until each write end is closed, so the message is whole even if it arrives in pieces.
    // An interrupted read adds nothing and is tried again.
    for (ssize_t n; (n = ::read(ready[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno != EINTR) {
            break;
        }
        message.append(buffer, n > 0 ? static_cast<size_t>(n) : 0);
    }
    ::close(ready[0]);
    // An empty message means that the child ended before it could report. On failure it is waited
    // for, so it has fully exited before this command returns.
    if (message != "ready") {
        int ignored = 0;
        ::waitpid(child, &ignored, 0);
        std::fprintf(stderr, "nyxtone-device: %s\n",
                     message.empty() ? "the supervisor ended at its start" : message.c_str());
        return 1;
    }
    std::printf("started the device's processes (supervisor %d)\n", child);
    return 0;
}

// Returns 0 when a supervisor holds the lock, even if it does not answer, and 3 when none runs.
int status(const std::string& root) {
    const device::DeviceFs fs(root);
    std::optional<Record> record = openRecord(fs, false);
    if (!record) {
        std::printf("supervisor = not running\n");
        return 3;
    }
    const std::string pid = recordedPid(record->file.get());
    // The file alone proves nothing, since a supervisor that was killed leaves it behind.
    if (!locked(record->file.get())) {
        std::printf("supervisor = not running (stale record of %s)\n", pid.c_str());
        return 3;
    }
    files::UniqueFd s = services::connectDeviceSocket(fs, services::kSupervisorSocket);
    std::optional<std::string> answer;
    if (s && services::sendMessage(s.get(), "status")) {
        answer = services::receiveMessage(s.get());
    }
    if (!answer) {
        std::printf("supervisor = running %s (not answering)\n", pid.c_str());
        return 0;
    }
    std::fputs(answer->c_str(), stdout);
    return 0;
}

// Returns 0 when nothing runs afterwards, including when nothing ran before, so it can be
// repeated; 1 when the supervisor does not answer or does not end in time.
int stop(const std::string& root) {
    const device::DeviceFs fs(root);
    std::optional<Record> record = openRecord(fs, false);
    if (!record) {
        std::printf("the device's processes are not running\n");
        return 0;
    }
    const std::string pid = recordedPid(record->file.get());
    if (!locked(record->file.get())) {
        ::unlinkat(record->folder.get(), kRecordName, 0);
        std::printf("removed a stale record: supervisor %s no longer runs\n", pid.c_str());
        return 0;
    }
    files::UniqueFd s = services::connectDeviceSocket(fs, services::kSupervisorSocket);
    // Waiting for the reply shows that the request was taken up, not merely queued on the socket.
    if (!s || !services::sendMessage(s.get(), "stop") || !services::receiveMessage(s.get())) {
        std::fprintf(stderr, "nyxtone-device: the supervisor %s does not answer\n", pid.c_str());
        return 1;
    }
    // The lock is released when the supervisor has ended its children and itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The supervisor removes the record's name before it exits, but this descriptor still refers
    // to the same file, so the lock can be tested to the end. It is tried every 10 ms.
    while (locked(record->file.get())) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "nyxtone-device: the supervisor %s has not ended\n", pid.c_str());
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("stopped the device's processes (supervisor %s)\n", pid.c_str());
    return 0;
}

} // namespace devproc
