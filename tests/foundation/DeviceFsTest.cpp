// DeviceFs itself: folders made inside the device, special files and link
// loops refused in bounded time, concurrent writers, and what happens on a
// kernel without openat2.
#include "foundation/DeviceFs.h"

#include "../support/CaseNames.h"
#include "../support/TempDevice.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using device::DeviceFs;
using testsupport::caseName;
using testsupport::PrintTo;

// Runs `body` in a child process that is killed if it takes longer than
// `seconds`; answers the child's exit status, or -1 when it hung or crashed.
int inChild(const std::function<bool()>& body, unsigned seconds = 20) {
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(seconds);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DeviceFs, MakesFoldersInsideTheDeviceOnly) {
    TempDevice dev;
    const DeviceFs fs;
    ASSERT_TRUE(fs.makeFolders("/var/mobile/Library/Preferences"));
    EXPECT_TRUE(std::filesystem::is_directory(dev.host("/var/mobile/Library/Preferences")));
    EXPECT_TRUE(fs.makeFolders("/var/mobile/Library/Preferences")) << "already there";

    // A link inside the device is followed inside it.
    std::filesystem::create_symlink("/var/mobile", dev.host("/home"));
    ASSERT_TRUE(fs.makeFolders("/home/Documents/Notes"));
    EXPECT_TRUE(std::filesystem::is_directory(dev.host("/var/mobile/Documents/Notes")));

    // One that names nothing on the device is not made into a folder.
    std::filesystem::create_symlink("/tmp", dev.host("/scratch"));
    EXPECT_FALSE(fs.makeFolders("/scratch/x"));
    EXPECT_FALSE(std::filesystem::exists(dev.host("/tmp")));
    EXPECT_FALSE(fs.makeFolders("/../outside"));
    EXPECT_FALSE(fs.makeFolders(std::string("/var\0/x", 7)));
}

TEST(DeviceFs, ListsAFolderAndReportsStatus) {
    TempDevice dev;
    dev.write("/Library/a.plist", "a");
    dev.write("/Library/b.plist", "b");
    const DeviceFs fs;
    std::vector<std::string> names =
        fs.folderNames("/Library").value_or(std::vector<std::string>{});
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.plist", "b.plist"}));
    EXPECT_FALSE(fs.folderNames("/Library/a.plist"));
    ASSERT_TRUE(fs.status("/"));
    EXPECT_TRUE(S_ISDIR(fs.status("/")->st_mode));
    EXPECT_EQ(fs.status("Library/a.plist")->st_size, 1) << "taken from the device's /";
}

// A read leaves the file's access time alone: under "relatime" the kernel
// would otherwise set it, since it is older than the file's last change.
TEST(DeviceFs, ReadingLeavesTheAccessTimeAsItWas) {
    TempDevice dev;
    dev.write("/Library/a.plist", "abc");
    const std::string host = dev.host("/Library/a.plist");
    const timespec times[2] = {{.tv_sec = 946684800, .tv_nsec = 0},
                               {.tv_sec = 0, .tv_nsec = UTIME_OMIT}};
    ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
    const files::UniqueFd fd = DeviceFs().openFile("/Library/a.plist");
    ASSERT_TRUE(fd);
    char bytes[4];
    ASSERT_EQ(read(fd.get(), bytes, sizeof bytes), 3);
    struct stat after {};
    ASSERT_EQ(stat(host.c_str(), &after), 0);
    EXPECT_EQ(after.st_atim.tv_sec, 946684800);
}

// A rename stays in its folder, never replaces what is there, and renames a
// link itself, never what it points to.
TEST(DeviceFs, RenamesInAFolderWithoutReplacingOrFollowing) {
    TempDevice dev;
    dev.write("/Library/a.plist", "a");
    dev.write("/Library/taken", "t");
    const DeviceFs fs;
    EXPECT_FALSE(fs.renameInFolder("/Library", "a.plist", "taken"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(dev.read("/Library/taken"), "t");
    ASSERT_TRUE(fs.renameInFolder("/Library", "a.plist", "a.plist.old"));
    EXPECT_EQ(dev.read("/Library/a.plist.old"), "a");
    EXPECT_FALSE(std::filesystem::exists(dev.host("/Library/a.plist")));

    dev.write("/outside-target", "o");
    std::filesystem::create_symlink("/outside-target", dev.host("/Library/link"));
    ASSERT_TRUE(fs.renameInFolder("/Library", "link", "link2"));
    EXPECT_TRUE(std::filesystem::is_symlink(dev.host("/Library/link2")));
    EXPECT_EQ(dev.read("/outside-target"), "o");

    for (const std::string& bad : {std::string("../a.plist.old"), std::string(".."),
                                   std::string(""), std::string("x\0y", 3)}) {
        EXPECT_FALSE(fs.renameInFolder("/Library", "a.plist.old", bad)) << bad;
        EXPECT_EQ(errno, EINVAL);
        EXPECT_FALSE(fs.renameInFolder("/Library", bad, "fresh")) << bad;
    }
    EXPECT_EQ(dev.read("/Library/a.plist.old"), "a");
    EXPECT_FALSE(fs.renameInFolder("/../Library", "a.plist.old", "b"));
}

// More names than one read of the folder returns, with names up to
// NAME_MAX long: every one is listed once.
TEST(DeviceFs, ListsAFolderLargerThanOneRead) {
    TempDevice dev;
    std::vector<std::string> made;
    for (int i = 0; i < 600; ++i) {
        made.push_back(std::to_string(i) + std::string(i % 3 == 0 ? 250 : 8, 'n'));
        dev.write("/Library/Many/" + made.back(), "");
    }
    std::vector<std::string> names =
        DeviceFs().folderNames("/Library/Many").value_or(std::vector<std::string>{});
    std::sort(names.begin(), names.end());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(names, made);
}

struct SpecialCase {
    const char* name;
    std::function<void(const TempDevice&, const std::string& host)> make;
};

class SpecialFiles : public testing::TestWithParam<SpecialCase> {};

// Neither a read nor a load of these may block or succeed; the child's time-out
// turns a hang into a failure instead of a stuck test run.
TEST_P(SpecialFiles, AreRefusedWithoutBlocking) {
    TempDevice dev;
    const std::string path = "/Library/MobileSubstrate/DynamicLibraries/x.dylib";
    std::filesystem::create_directories(dev.host("/Library/MobileSubstrate/DynamicLibraries"));
    GetParam().make(dev, dev.host(path));
    EXPECT_EQ(inChild([&] {
                  const DeviceFs fs;
                  std::string error;
                  return !fs.openFile(path) && !fs.loadLibrary(path, RTLD_NOW, error) &&
                         error.starts_with(path);
              }),
              0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpecialFiles,
    testing::Values(SpecialCase{"Fifo",
                                [](const TempDevice&, const std::string& host) {
                                    ::mkfifo(host.c_str(), 0666);
                                }},
                    SpecialCase{"Folder",
                                [](const TempDevice&, const std::string& host) {
                                    std::filesystem::create_directories(host);
                                }},
                    SpecialCase{"LinkLoop",
                                [](const TempDevice&, const std::string& host) {
                                    std::filesystem::create_symlink("x.dylib", host);
                                }},
                    SpecialCase{"LinkToAFifoAtTheDevicesDevNull",
                                [](const TempDevice& dev, const std::string& host) {
                                    std::filesystem::create_directories(dev.host("/dev"));
                                    ::mkfifo(dev.host("/dev/null").c_str(), 0666);
                                    std::filesystem::create_symlink("/dev/null", host);
                                }}),
    caseName<SpecialCase>);

TEST(DeviceFs, ConcurrentWritersLeaveOneWholeFile) {
    TempDevice dev;
    std::filesystem::create_directories(dev.host("/var/mobile"));
    std::vector<std::thread> writers;
    std::atomic<int> failures{0};
    for (char c : std::string("abcd")) {
        writers.emplace_back([c, &failures] {
            const DeviceFs fs;
            for (int i = 0; i < 50; ++i) {
                failures += fs.writeFile("/var/mobile/x", std::string(4096, c)) ? 0 : 1;
            }
        });
    }
    for (std::thread& t : writers) {
        t.join();
    }
    EXPECT_EQ(failures, 0);
    const std::string bytes = dev.read("/var/mobile/x");
    ASSERT_EQ(bytes.size(), 4096u);
    EXPECT_EQ(bytes, std::string(4096, bytes[0])) << "one writer's bytes, whole";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dev.host("/var/mobile")),
                            std::filesystem::directory_iterator()),
              1);
}

// Makes openat2 answer ENOSYS in this process, as on a kernel before 5.6.
bool withoutOpenat2() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Without openat2 there is no safe resolution, so every operation is refused
// rather than done by host path.
TEST(DeviceFs, WithoutOpenat2EverythingIsRefused) {
    TempDevice dev;
    dev.write("/var/mobile/x.plist", "old");
    EXPECT_EQ(inChild([] {
                  if (!withoutOpenat2()) {
                      return false;
                  }
                  const DeviceFs fs;
                  const bool refused = !fs.openFile("/var/mobile/x.plist") && errno == ENOSYS &&
                                       !fs.status("/var/mobile/x.plist") &&
                                       !fs.writeFile("/var/mobile/x.plist", "new") &&
                                       !fs.makeFolders("/var/mobile/y") &&
                                       !fs.folderNames("/var/mobile");
                  return refused;
              }),
              0);
    EXPECT_EQ(dev.read("/var/mobile/x.plist"), "old");
    EXPECT_FALSE(std::filesystem::exists(dev.host("/var/mobile/y")));
}

} // namespace
