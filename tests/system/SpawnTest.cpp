// posix_spawn and waitpid as the device's code calls them: a device path
// runs the device's file and nothing of the host, whatever the device holds
// at the path, and the wait with the platform's options value 4 blocks
// until the child has ended.
#include "system/Spawn.h"

#include "../support/CaseNames.h"
#include "../support/TempDevice.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::PrintTo;

class DeviceSpawn : public testing::Test {
protected:
    // A host program laid out at a device path, as the installer lays out
    // the device's programs.
    void place(const char* hostProgram, const std::string& devicePath) {
        fs::create_directories(fs::path(dev_.host(devicePath)).parent_path());
        fs::copy_file(hostProgram, dev_.host(devicePath), fs::copy_options::overwrite_existing);
    }

    // Spawns and waits as the settings code does; answers the exit status,
    // or -1000 - the spawn's error.
    int run(const std::string& devicePath, std::vector<std::string> args) {
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int e = posix_spawn(&pid, devicePath.c_str(), nullptr, nullptr, argv.data(), nullptr);
        if (e != 0) {
            return -1000 - e;
        }
        int status = 0;
        if (waitpid(pid, &status, WEXITED) != pid) {
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }

    // A program of the host that leaves a mark when it runs: the test fails
    // if it ever ran.
    std::string hostTrap() {
        const std::string trap = dev_.root() + "-host-killall";
        fs::create_directories(trap);
        std::ofstream(trap + "/killall") << "#!/bin/sh\ntouch " << trap << "/ran\n";
        fs::permissions(trap + "/killall", fs::perms::owner_all);
        return trap;
    }

    TempDevice dev_;
};

TEST_F(DeviceSpawn, RunsTheDevicesOwnProgram) {
    place("/bin/true", "/usr/bin/killall");
    EXPECT_EQ(run("/usr/bin/killall", {"killall", "-9", "backboardd"}), 0);
    place("/bin/false", "/usr/bin/killall");
    EXPECT_EQ(run("/usr/bin/killall", {"killall", "-9", "backboardd"}), 1);
}

// The child's environment is the one given (none here) with the device it
// runs on, so a device program acts on that device.
TEST_F(DeviceSpawn, GivesTheChildItsDevice) {
    place("/bin/sh", "/bin/sh");
    const std::string check =
        "[ \"$NYXTONE_DEVICE_ROOT\" = '" + dev_.root() + "' ] && [ -z \"$HOME$USER\" ]";
    EXPECT_EQ(run("/bin/sh", {"sh", "-c", check}), 0);
}

struct RefusalCase {
    const char* name;
    void (*prepare)(const TempDevice& dev, const std::string& trap);
    int error;
};

class DeviceSpawnRefusal : public DeviceSpawn, public testing::WithParamInterface<RefusalCase> {};

// Whatever the device holds at the path, no host program runs: not the one
// a link names by its host path, not one on the host's PATH.
TEST_P(DeviceSpawnRefusal, RunsNothingOfTheHost) {
    const std::string trap = hostTrap();
    const char* savedPath = std::getenv("PATH");
    const std::string path = savedPath ? savedPath : "";
    setenv("PATH", (trap + ":" + path).c_str(), 1);
    GetParam().prepare(dev_, trap);
    const int result = run("/usr/bin/killall", {"killall", "-9", "backboardd"});
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(result, -1000 - GetParam().error);
    EXPECT_FALSE(fs::exists(trap + "/ran"));
    std::error_code ec;
    fs::remove_all(trap, ec);
}

void linkTo(const TempDevice& dev, const std::string& target) {
    fs::create_directories(dev.host("/usr/bin"));
    fs::create_symlink(target, dev.host("/usr/bin/killall"));
}

const RefusalCase kRefusals[] = {
    {"NothingAtThePath", [](const TempDevice&, const std::string&) {}, ENOENT},
    {"ALinkToTheHostProgram",
     [](const TempDevice& dev, const std::string& trap) { linkTo(dev, trap + "/killall"); },
     ENOENT},
    {"ALinkClimbingOut",
     [](const TempDevice& dev, const std::string& trap) {
         linkTo(dev, "../../../../../../../../.." + trap + "/killall");
     },
     ENOENT},
    {"AFolder",
     [](const TempDevice& dev, const std::string&) {
         fs::create_directories(dev.host("/usr/bin/killall"));
     },
     EINVAL},
    {"AFileThatCannotRun",
     [](const TempDevice& dev, const std::string&) { dev.write("/usr/bin/killall", "x"); }, EACCES},
};
INSTANTIATE_TEST_SUITE_P(Table, DeviceSpawnRefusal, testing::ValuesIn(kRefusals),
                         testsupport::caseName<RefusalCase>);

TEST_F(DeviceSpawn, RefusesFileActionsItDoesNotModel) {
    place("/bin/true", "/usr/bin/killall");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    char arg0[] = "killall";
    char* argv[] = {arg0, nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, "/usr/bin/killall", &actions, nullptr, argv, nullptr), ENOTSUP);
    posix_spawn_file_actions_destroy(&actions);
}

// Linux's own waitpid refuses the options value 4; the device's waits, and
// blocks until the child has ended.
TEST_F(DeviceSpawn, WaitsForTheChildsEndWithTheExitedFlag) {
    place("/bin/sleep", "/bin/sleep");
    char arg0[] = "sleep", arg1[] = "0.3";
    char* argv[] = {arg0, arg1, nullptr};
    pid_t pid = 0;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(posix_spawn(&pid, "/bin/sleep", nullptr, nullptr, argv, nullptr), 0);
    int status = -1;
    errno = 0;
    EXPECT_EQ(::syscall(SYS_wait4, pid, &status, 4, nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(waitpid(pid, &status, darwin::kWNOHANG | darwin::kWEXITED), 0);
    EXPECT_EQ(waitpid(pid, &status, darwin::kWEXITED), pid);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(DeviceSpawn, RefusesWaitOptionsItDoesNotKnow) {
    int status = 0;
    for (int options : {darwin::kWNOWAIT, 0x40, 0x100 | darwin::kWEXITED}) {
        errno = 0;
        EXPECT_EQ(waitpid(-1, &status, options), -1) << options;
        EXPECT_EQ(errno, EINVAL) << options;
    }
}

} // namespace
