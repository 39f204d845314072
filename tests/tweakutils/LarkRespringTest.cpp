// LarkPrefsRootListController's respring: the device's /usr/bin/killall run
// with "-9 backboardd" and waited for until it has ended; with the device's
// processes started it ends backboardd, which the supervisor starts again
// with Messenger; without them it ends nothing; the host's killall is never
// run, whatever the device holds at the path or the host's PATH says.
#include "../support/InstalledDevice.h"
#include "tweakutils/LarkPrefsRootListController.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

Ref<LarkPrefsRootListController> makePane() {
    return objc_new<LarkPrefsRootListController>(LarkPrefsRootListController::class_());
}

// Whether this process has a child left, ended or not: a respring that
// waited for its killall leaves none.
bool anyChildLeft() {
    int status = 0;
    errno = 0;
    return !(waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD);
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The host's PATH led first to a killall of the host that leaves a mark
// when it runs, for the life of the trap.
class HostKillallTrap {
public:
    explicit HostKillallTrap(const std::string& folder) : folder_(folder) {
        fs::create_directories(folder_);
        std::ofstream(folder_ + "/killall") << "#!/bin/sh\ntouch " << folder_ << "/ran\n";
        fs::permissions(folder_ + "/killall", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        saved_ = path ? path : "";
        setenv("PATH", (folder_ + ":" + saved_).c_str(), 1);
    }
    ~HostKillallTrap() {
        setenv("PATH", saved_.c_str(), 1);
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    bool ran() const { return fs::exists(folder_ + "/ran"); }

private:
    std::string folder_;
    std::string saved_;
};

TEST(LarkRespring, RunsTheDevicesKillallAndReturnsOnlyOnceItHasEnded) {
    TempDevice dev;
    fs::create_directories(dev.host("/usr/bin"));
    fs::create_directories(dev.host("/tmp"));
    fs::copy_file(NYX_RECORDING_KILLALL, dev.host("/usr/bin/killall"));
    HostKillallTrap trap(dev.root() + "-host");
    // The stand-in records only after a pause: the record is there, and no
    // child is left, only if the respring waited for its end.
    makePane()->respring();
    EXPECT_FALSE(anyChildLeft());
    std::ifstream in(dev.host("/tmp/killall.txt"));
    const std::string record((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(record,
              "arg killall\narg -9\narg backboardd\nenv NYXTONE_DEVICE_ROOT=" + dev.root() + "\n");
    EXPECT_FALSE(trap.ran());
}

// Nothing at the device path, or a link from it to the host's program: the
// spawn fails, nothing runs, and the respring returns.
TEST(LarkRespring, NeverRunsTheHostsKillall) {
    TempDevice dev;
    HostKillallTrap trap(dev.root() + "-host");
    makePane()->respring();
    EXPECT_FALSE(trap.ran());
    fs::create_directories(dev.host("/usr/bin"));
    fs::create_symlink(dev.root() + "-host/killall", dev.host("/usr/bin/killall"));
    makePane()->respring();
    EXPECT_FALSE(trap.ran());
    EXPECT_FALSE(anyChildLeft());
}

TEST(LarkRespring, EndsTheDevicesBackboarddWhichStartsAgainWithMessenger) {
    InstalledDevice d;
    ASSERT_EQ(d.error(), "");
    const ChildResult started = d.command("start");
    ASSERT_EQ(started.status, 0) << started.err;
    ASSERT_TRUE(contains(d.status()["backboardd"], "started 1 times")) << d.status()["backboardd"];

    makePane()->respring();
    EXPECT_FALSE(anyChildLeft());
    std::map<std::string, std::string> after = d.statusOnceMessengerStarted(2);
    EXPECT_TRUE(contains(after["backboardd"], "started 2 times, last end signal 9"))
        << after["backboardd"];
    EXPECT_TRUE(contains(after["Messenger"], "started 2 times")) << after["Messenger"];
}

// Without the device's processes the device's killall finds nothing to end;
// the respring returns and nothing starts.
TEST(LarkRespring, WithoutTheDevicesProcessesNothingHappens) {
    InstalledDevice d;
    ASSERT_EQ(d.error(), "");
    makePane()->respring();
    EXPECT_FALSE(anyChildLeft());
    const ChildResult status = d.command("status");
    EXPECT_EQ(status.status, 3);
    EXPECT_EQ(status.out, "supervisor = not running\n");
}

} // namespace
