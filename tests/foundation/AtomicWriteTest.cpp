// Atomic writes of device files: what a write leaves in the folder, which
// mode the file gets, and which names can be written.
#include "../support/CaseNames.h"
#include "../support/Outside.h"
#include "../support/TempDevice.h"
#include "foundation/DeviceFs.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSNumber.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::caseName;
using testsupport::Outside;
using testsupport::PrintTo;

const std::string kFolder = "/var/mobile/Library/Preferences";
const std::string kPrefs = kFolder + "/com.example.test.plist";

bool writePrefs(const std::string& path, size_t padding = 0) {
    Ref<NSMutableDictionary> d = NSMutableDictionary::dictionary();
    d->setObject(NSNumber::numberWithBool(true), "enabled");
    d->setObject(NSString::make(std::string(padding, 'x')), "padding");
    return d->writeToFile(NSString::make(path), true);
}

mode_t modeOf(const std::string& host) {
    struct stat st {};
    return ::lstat(host.c_str(), &st) == 0 ? st.st_mode : 0;
}

std::vector<std::string> folderEntries(const std::string& host) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(host)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A process id that ran and is gone, as a killed writer's is.
pid_t deadProcess() {
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(0);
    }
    waitpid(pid, nullptr, 0);
    return pid;
}

struct WriteFixture {
    TempDevice dev;
    Outside outside{dev};
    std::string target = kPrefs;
};

struct WriteCase {
    const char* name;
    std::function<void(WriteFixture&)> prepare;
    bool written;
    std::function<void(WriteFixture&)> check;
};

class AtomicWrites : public testing::TestWithParam<WriteCase> {};

TEST_P(AtomicWrites, Table) {
    WriteFixture f;
    std::filesystem::create_directories(f.dev.host(kFolder));
    GetParam().prepare(f);
    EXPECT_EQ(writePrefs(f.target), GetParam().written) << f.target.size();
    GetParam().check(f);
    EXPECT_TRUE(f.outside.untouched());
}

void nothing(WriteFixture&) {}

void onlyTheTarget(WriteFixture& f) {
    const std::string name = f.target.substr(kFolder.size() + 1);
    EXPECT_EQ(folderEntries(f.dev.host(kFolder)), std::vector<std::string>{name});
    EXPECT_NE(f.dev.read(f.target).find("enabled"), std::string::npos);
}

const WriteCase kWriteCases[] = {
    {"NewFileIsPrivate", nothing, true,
     [](WriteFixture& f) {
         onlyTheTarget(f);
         EXPECT_EQ(modeOf(f.dev.host(kPrefs)), S_IFREG | 0600);
     }},
    {"NewFileIgnoresAPermissiveUmask", [](WriteFixture&) { ::umask(0); }, true,
     [](WriteFixture& f) {
         ::umask(022);
         EXPECT_EQ(modeOf(f.dev.host(kPrefs)), S_IFREG | 0600);
     }},
    {"ExistingFileKeepsItsMode",
     [](WriteFixture& f) {
         f.dev.write(kPrefs, "old");
         ::chmod(f.dev.host(kPrefs).c_str(), 0644);
     },
     true,
     [](WriteFixture& f) {
         onlyTheTarget(f);
         EXPECT_EQ(modeOf(f.dev.host(kPrefs)), S_IFREG | 0644);
     }},
    {"LinkAtDestinationIsReplacedNotFollowed",
     [](WriteFixture& f) { std::filesystem::create_symlink(f.outside.file(), f.dev.host(kPrefs)); },
     true,
     [](WriteFixture& f) {
         onlyTheTarget(f);
         EXPECT_EQ(modeOf(f.dev.host(kPrefs)), S_IFREG | 0600) << "not the link target's 0604";
     }},
    {"FifoAtDestinationIsReplaced",
     [](WriteFixture& f) { ::mkfifo(f.dev.host(kPrefs).c_str(), 0666); }, true,
     [](WriteFixture& f) {
         onlyTheTarget(f);
         EXPECT_EQ(modeOf(f.dev.host(kPrefs)), S_IFREG | 0600);
     }},
    {"FolderAtDestinationIsRefused",
     [](WriteFixture& f) { std::filesystem::create_directories(f.dev.host(kPrefs)); }, false,
     [](WriteFixture& f) { EXPECT_TRUE(S_ISDIR(modeOf(f.dev.host(kPrefs)))); }},
    {"NameOf255Bytes", [](WriteFixture& f) { f.target = kFolder + "/" + std::string(255, 'n'); },
     true, onlyTheTarget},
    {"NameOf249Bytes", [](WriteFixture& f) { f.target = kFolder + "/" + std::string(249, 'n'); },
     true, onlyTheTarget},
    {"NameOf256BytesIsRefused",
     [](WriteFixture& f) { f.target = kFolder + "/" + std::string(256, 'n'); }, false,
     [](WriteFixture& f) { EXPECT_TRUE(folderEntries(f.dev.host(kFolder)).empty()); }},
    {"LeftoverOfAKilledWriteIsSwept",
     [](WriteFixture& f) {
         f.dev.write(kFolder + "/" + device::DeviceFs::temporaryName(deadProcess(), 7), "half");
     },
     true, onlyTheTarget},
    {"TemporaryOfARunningWriterIsKept",
     [](WriteFixture& f) {
         f.dev.write(kFolder + "/" + device::DeviceFs::temporaryName(getppid(), 7), "busy");
     },
     true,
     [](WriteFixture& f) {
         EXPECT_EQ(folderEntries(f.dev.host(kFolder)).size(), 2u) << "another writer's file";
     }},
    {"FolderLinkedOutIsRefused",
     [](WriteFixture& f) {
         std::filesystem::remove(f.dev.host(kFolder));
         std::filesystem::create_symlink(f.outside.folder(), f.dev.host(kFolder));
     },
     false, nothing},
    {"MissingFolderIsRefused", [](WriteFixture& f) { f.target = "/no/such/folder/x.plist"; }, false,
     [](WriteFixture& f) { EXPECT_FALSE(std::filesystem::exists(f.dev.host("/no"))); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, AtomicWrites, testing::ValuesIn(kWriteCases), caseName<WriteCase>);

// Writers killed at random points, then one more write: the folder holds the
// target alone, whole, whichever write it came from.
TEST(AtomicWriteKills, LeaveNothingBehind) {
    TempDevice dev;
    std::filesystem::create_directories(dev.host(kFolder));
    for (int round = 0; round < 20; ++round) {
        const pid_t pid = fork();
        if (pid == 0) {
            for (;;) {
                writePrefs(kPrefs, 1 << 19);
            }
        }
        ::usleep(static_cast<useconds_t>(2000 + 1500 * round));
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    ASSERT_TRUE(writePrefs(kPrefs));
    EXPECT_EQ(folderEntries(dev.host(kFolder)), std::vector<std::string>{"com.example.test.plist"});
    EXPECT_NE(NSDictionary::dictionaryWithContentsOfFile(NSString::make(kPrefs)), nullptr);
}

} // namespace
