// The device's processes, each command a fresh process: nyxtone-device's
// start, status and stop, a stale record, the respring through the device's
// killall (which reaches the device's processes and nothing else), and a
// Darwin notification observed by another process of the same device only.
#include "../support/InstalledDevice.h"
#include "Respring.h"
#include "corefoundation/CFNotificationCenter.h"
#include "host/install/Install.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

using Device = InstalledDevice;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(DeviceProcesses, StartStatusStop) {
    Device d;
    ASSERT_EQ(d.error(), "");
    const ChildResult started = d.command("start");
    ASSERT_EQ(started.status, 0) << started.err;
    EXPECT_TRUE(contains(started.out, "started the device's processes")) << started.out;

    const ChildResult again = d.command("start");
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(contains(again.err, "already run (supervisor " + std::to_string(d.supervisor())))
        << again.err;

    const ChildResult running = d.command("status");
    EXPECT_EQ(running.status, 0) << running.err;
    const auto report = parseReport(running.out);
    EXPECT_EQ(report.at("supervisor"), "running " + std::to_string(d.supervisor()));
    EXPECT_TRUE(contains(report.at("backboardd"), "running ")) << running.out;
    EXPECT_TRUE(contains(report.at("Messenger"), "started 1 times")) << running.out;

    // backboardd takes SIGTERM as a fresh daemon does, whatever the
    // supervisor blocks for itself; the device's killall run by hand reaches it.
    setenv("NYXTONE_DEVICE_ROOT", d.root().c_str(), 1);
    const ChildResult term = runChild({d.root() + "/usr/bin/killall", "-TERM", "backboardd"});
    unsetenv("NYXTONE_DEVICE_ROOT");
    EXPECT_EQ(term.status, 0) << term.err;
    std::string backboardd;
    for (int i = 0; i < 200 && !contains(backboardd, "started 2 times"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        backboardd = d.status()["backboardd"];
    }
    EXPECT_TRUE(contains(backboardd, "started 2 times, last end signal 15")) << backboardd;

    const ChildResult stopped = d.command("stop");
    EXPECT_EQ(stopped.status, 0) << stopped.err;
    const ChildResult after = d.command("status");
    EXPECT_EQ(after.status, 3);
    EXPECT_EQ(after.out, "supervisor = not running\n");
    EXPECT_FALSE(fs::exists(d.root() + "/var/run/nyxtone/notify.sock"));
    EXPECT_EQ(d.command("stop").status, 0);
}

// A supervisor killed outright leaves its record; the lock on it is gone, so
// the record is known stale (whatever process has the pid now), and a start
// takes over. The killed supervisor's children went with it.
TEST(DeviceProcesses, RecoversTheStaleRecordOfADeadSupervisor) {
    Device d;
    ASSERT_EQ(d.error(), "");
    ASSERT_EQ(d.command("start").status, 0);
    const pid_t dead = d.supervisor();
    ASSERT_GT(dead, 0);
    ASSERT_EQ(kill(dead, SIGKILL), 0);
    for (int i = 0; i < 200 && kill(dead, 0) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const ChildResult stale = d.command("status");
    EXPECT_EQ(stale.status, 3);
    EXPECT_EQ(stale.out,
              "supervisor = not running (stale record of " + std::to_string(dead) + ")\n");

    const ChildResult started = d.command("start");
    EXPECT_EQ(started.status, 0) << started.err;
    EXPECT_TRUE(contains(started.out, "recovered a stale record: supervisor " +
                                          std::to_string(dead) + " no longer runs"))
        << started.out;
    EXPECT_NE(d.supervisor(), dead);
    EXPECT_TRUE(contains(d.status().at("backboardd"), "started 1 times"));
}

// A host process that runs under the daemon's name, outside every device.
class HostBackboardd {
public:
    HostBackboardd() {
        folder_ = fs::temp_directory_path() / ("nyxtone-host-" + std::to_string(getpid()));
        fs::create_directories(folder_);
        fs::copy_file("/bin/sleep", folder_ / "backboardd", fs::copy_options::overwrite_existing);
        pid_ = fork();
        if (pid_ == 0) {
            const std::string program = (folder_ / "backboardd").string();
            execl(program.c_str(), "backboardd", "60", nullptr);
            _exit(127);
        }
    }
    ~HostBackboardd() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    bool running() const {
        int status = 0;
        return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
    }

private:
    fs::path folder_;
    pid_t pid_ = -1;
};

// The respring ends the device's backboardd, which the supervisor starts
// again, relaunching Messenger; a process of the same name outside the
// device and another device's backboardd are not touched.
TEST(DeviceProcesses, RespringEndsThisDevicesBackboarddOnly) {
    Device other;
    Device d; // the current device
    ASSERT_EQ(d.error(), "");
    ASSERT_EQ(other.error(), "");
    ASSERT_EQ(other.command("start").status, 0);
    ASSERT_EQ(d.command("start").status, 0);
    HostBackboardd outside;
    ASSERT_TRUE(outside.running());
    const std::string before = d.status().at("backboardd");

    int killall = -1;
    ASSERT_EQ(respring(&killall), 0);
    EXPECT_TRUE(WIFEXITED(killall) && WEXITSTATUS(killall) == 0) << killall;

    std::map<std::string, std::string> after = d.statusOnceMessengerStarted(2);
    EXPECT_TRUE(contains(after["backboardd"], "started 2 times, last end signal 9"))
        << after["backboardd"];
    EXPECT_NE(after["backboardd"].substr(0, 20), before.substr(0, 20));
    EXPECT_TRUE(contains(after["Messenger"], "started 2 times")) << after["Messenger"];
    EXPECT_TRUE(outside.running());
    EXPECT_TRUE(contains(other.status()["backboardd"], "started 1 times, last end none"));
}

// Without the device's processes the respring finds nothing to end: the
// device's killall says so, and the spawn and the wait still succeed.
TEST(DeviceProcesses, RespringWithoutTheDevicesProcessesEndsNothing) {
    Device d;
    ASSERT_EQ(d.error(), "");
    HostBackboardd outside;
    int killall = -1;
    ASSERT_EQ(respring(&killall), 0);
    EXPECT_TRUE(WIFEXITED(killall) && WEXITSTATUS(killall) == 1) << killall;
    EXPECT_TRUE(outside.running());
}

// Posts from this process until the observer has what it waits for or ends.
// The observer's device is the variable's (this process's is set).
ChildResult observeWhilePosting(const Device& on, const char* name, const char* seconds) {
    setenv("NYXTONE_DEVICE_ROOT", on.root().c_str(), 1);
    auto observer = std::async(std::launch::async, [&] {
        return runChild({NYX_NOTIFY_PROBE, name, seconds});
    });
    while (observer.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        CFNotificationCenterPostNotification(CFNotificationCenterGetDarwinNotifyCenter(),
                                             CFSTR("com.larkspan.nyxtone.test"), nullptr, nullptr,
                                             true);
    }
    unsetenv("NYXTONE_DEVICE_ROOT");
    return observer.get();
}

TEST(DeviceProcesses, ANotificationReachesAnotherProcessOfTheDeviceOnly) {
    Device other;
    Device d; // the current device: posts go to its service
    ASSERT_EQ(d.error(), "");
    ASSERT_EQ(other.error(), "");
    ASSERT_EQ(d.command("start").status, 0);
    ASSERT_EQ(other.command("start").status, 0);

    const ChildResult observed = observeWhilePosting(d, "com.larkspan.nyxtone.test", "20");
    EXPECT_EQ(observed.status, 0) << observed.err;
    EXPECT_EQ(observed.out, "received com.larkspan.nyxtone.test\n");

    const ChildResult elsewhere = observeWhilePosting(other, "com.larkspan.nyxtone.test", "1");
    EXPECT_EQ(elsewhere.status, 1) << elsewhere.out;
    EXPECT_EQ(elsewhere.out, "");
}

} // namespace
