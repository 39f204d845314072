// The atomic writer, through a device path and through a host path: what a
// write leaves in the folder, which mode the file gets, which names can be
// written, and what a writer killed or failing at each of its steps leaves.
#include "foundation/AtomicWrite.h"

#include "../support/CaseNames.h"
#include "../support/Outside.h"
#include "../support/TempDevice.h"
#include "foundation/DeviceFs.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSNumber.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using files::WriteStep;
using testsupport::caseName;
using testsupport::Outside;
using testsupport::PrintTo;

// Device paths, not host ones. The tests reach the same places from outside with dev.host().
const std::string kFolder = "/var/mobile/Library/Preferences";
const std::string kPrefs = kFolder + "/com.example.test.plist";

// Writes through the dictionary, so the bytes are a real property list that can be parsed back.
// The padding makes the file as large as a test needs, so that a kill can land in the middle of a
// write.
bool writePrefs(const std::string& path, size_t padding = 0) {
    Ref<NSMutableDictionary> d = NSMutableDictionary::dictionary();
    d->setObject(NSNumber::numberWithBool(true), "enabled");
    d->setObject(NSString::make(std::string(padding, 'x')), "padding");
    return d->writeToFile(NSString::make(path), true);
}

// Uses lstat, so a link reports itself and not its target. The result keeps the file type bits,
// which is why callers compare with S_IFREG | 0600 and not with 0600 alone; 0 means that nothing
// could be examined at that path.
mode_t modeOf(const std::string& host) {
    struct stat st {};
    return ::lstat(host.c_str(), &st) == 0 ? st.st_mode : 0;
}

// Hidden names are listed too, so a leftover temporary can't go unnoticed. Sorting is needed
// because a directory is iterated in no fixed order, while the tests compare whole lists.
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
    // Reaping matters: an unreaped child stays a zombie whose id still counts as existing, and a
    // leftover bearing it would seem to belong to a running writer.
    waitpid(pid, nullptr, 0);
    return pid;
}

// The writer's two doors: a device path, resolved inside the device, and
// the host path of the same file, as a screenshot's path is given.
enum class Door { Device, Host };

const char* doorName(Door door) {
    return door == Door::Device ? "Device" : "Host";
}

// Lets gtest show the door by name in a parameter's description.
void PrintTo(Door door, std::ostream* os) {
    *os << doorName(door);
}

// Works for any case type with a name member. The door is appended because each case can run once
// per door and gtest needs distinct names: NewFileIsPrivate becomes NewFileIsPrivateDevice and
// NewFileIsPrivateHost.
template <class Case>
std::string caseAndDoor(const testing::TestParamInfo<std::tuple<Case, Door>>& info) {
    return std::string(std::get<0>(info.param).name) + doorName(std::get<1>(info.param));
}

// Evens out the two results: the device call answers true on success, the host call an error
// number with 0 for success. The default bytes contain "enabled" so that onlyTheTarget can look
// for the same word whichever door was used.
bool writeThrough(Door door, const TempDevice& dev, const std::string& devicePath,
                  std::string_view bytes = "<plist><key>enabled</key></plist>") {
    if (door == Door::Device) {
        return device::DeviceFs().writeFile(devicePath, bytes);
    }
    return files::writeFileAtomically(dev.host(devicePath), bytes, 0600) == 0;
}

// The order of the members counts: outside is built from dev, so dev must come first. A case's
// prepare may change target to write to another name.
struct WriteFixture {
    TempDevice dev;
    Outside outside{dev};
    std::string target = kPrefs;
};

// One row of the table: prepare sets the folder up, written is the result expected of the write,
// and check looks at what is left. Both functions get the same fixture, so check sees a target
// that prepare changed.
struct WriteCase {
    const char* name;
    std::function<void(WriteFixture&)> prepare;
    bool written;
    std::function<void(WriteFixture&)> check;
};

class AtomicWrites : public testing::TestWithParam<std::tuple<WriteCase, Door>> {};

TEST_P(AtomicWrites, Table) {
    const auto& [c, door] = GetParam();
    WriteFixture f;
    // Made before prepare runs, so that a case can plant entries in the folder or replace the
    // folder itself.
    std::filesystem::create_directories(f.dev.host(kFolder));
    c.prepare(f);
    // The device door goes through the dictionary here, which covers the path from writeToFile
    // down to the writer; the host door hands over plain bytes.
    EXPECT_EQ(door == Door::Device ? writePrefs(f.target) : writeThrough(door, f.dev, f.target),
              c.written)
        << f.target.size();
    c.check(f);
    // Checked after every case, not just those with a link leading out, so a case with an empty
    // check still proves that nothing outside was changed.
    EXPECT_TRUE(f.outside.untouched());
}

void nothing(WriteFixture&) {}

void onlyTheTarget(WriteFixture& f) {
    // Needs a target directly inside kFolder. The folder's path has 31 characters, so the name
    // starts at 32, after the slash: com.example.test.plist for kPrefs.
    const std::string name = f.target.substr(kFolder.size() + 1);
    EXPECT_EQ(folderEntries(f.dev.host(kFolder)), std::vector<std::string>{name});
    EXPECT_NE(f.dev.read(f.target).find("enabled"), std::string::npos);
}

// Each row must hold for both doors. The long names test the limit of 255 bytes for one name:
// files::temporaryName takes just a process id and a serial, so a temporary's name needn't grow
// with the target's, and 255 bytes must work while 256 are refused without leaving anything.
const WriteCase kWriteCases[] = {
    {"NewFileIsPrivate", nothing, true,
     [](WriteFixture& f) {
         onlyTheTarget(f);
         EXPECT_EQ(modeOf(f.dev.host(kPrefs)), S_IFREG | 0600);
     }},
    {"NewFileIgnoresAPermissiveUmask", [](WriteFixture&) { ::umask(0); }, true,
     [](WriteFixture& f) {
         ::umask(022);
         // With the mask at 0 the system strips no permission bits, so the 0600 has to come from
         // the writer itself.
         EXPECT_EQ(modeOf(f.dev.host(kPrefs)), S_IFREG | 0600);
     }},
    {"ExistingFileKeepsItsMode",
     [](WriteFixture& f) {
         // The mode set next, 0644, differs from the 0600 a new file gets, so a kept mode can be
         // told from a fresh one.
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
         // A link still in place would show as S_IFLNK, so this also proves that a regular file
         // took its name.
         EXPECT_EQ(modeOf(f.dev.host(kPrefs)), S_IFREG | 0600) << "not the link target's 0604";
     }},
    // A link planted at the name, to a file anyone may write, lends the new
    // file neither its mode nor its bytes.
    {"LinkToAPermissiveFileIsReplacedWithTheWritersMode",
     [](WriteFixture& f) {
         f.dev.write(kFolder + "/shared.plist", "shared");
         ::chmod(f.dev.host(kFolder + "/shared.plist").c_str(), 0666);
         // The relative link stays inside the folder, so here the danger is a borrowed mode or
         // overwritten bytes, not an escape from the device.
         std::filesystem::create_symlink("shared.plist", f.dev.host(kPrefs));
     },
     true,
     [](WriteFixture& f) {
         // onlyTheTarget would fail here, because shared.plist rightly remains as a second entry.
         EXPECT_EQ(modeOf(f.dev.host(kPrefs)), S_IFREG | 0600) << "not the link target's 0666";
         EXPECT_EQ(f.dev.read(kFolder + "/shared.plist"), "shared");
         EXPECT_EQ(modeOf(f.dev.host(kFolder + "/shared.plist")), S_IFREG | 0666);
     }},
    {"FifoAtDestinationIsReplaced",
     [](WriteFixture& f) { ::mkfifo(f.dev.host(kPrefs).c_str(), 0666); }, true,
     [](WriteFixture& f) {
         // Getting this far already says something: opening a FIFO for writing normally waits for
         // a reader, and there is none.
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
         f.dev.write(kFolder + "/" + files::temporaryName(deadProcess(), 7), "half");
     },
     true, onlyTheTarget},
    {"TemporaryOfARunningWriterIsKept",
     [](WriteFixture& f) {
         // The parent of the test process stands for the other writer: its id is in use and isn't
         // the id of the process that writes here.
         f.dev.write(kFolder + "/" + files::temporaryName(getppid(), 7), "busy");
     },
     true,
     [](WriteFixture& f) {
         EXPECT_EQ(folderEntries(f.dev.host(kFolder)).size(), 2u) << "another writer's file";
     }},
    {"MissingFolderIsRefused", [](WriteFixture& f) { f.target = "/no/such/folder/x.plist"; }, false,
     [](WriteFixture& f) { EXPECT_FALSE(std::filesystem::exists(f.dev.host("/no"))); }},
};

// A host path's folder is the person's, reached as they name it, links and
// all; a device folder is resolved inside the device.
const WriteCase kDeviceOnlyCases[] = {
    {"FolderLinkedOutIsRefused",
     [](WriteFixture& f) {
         // A plain remove is enough, because the test has just made the folder and it is still
         // empty.
         std::filesystem::remove(f.dev.host(kFolder));
         std::filesystem::create_symlink(f.outside.folder(), f.dev.host(kFolder));
     },
     false, nothing},
};

// Kept apart from the other cases because its row is run for the device door alone.
INSTANTIATE_TEST_SUITE_P(DeviceOnly, AtomicWrites,
                         testing::Combine(testing::ValuesIn(kDeviceOnlyCases),
                                          testing::Values(Door::Device)),
                         caseAndDoor<WriteCase>);
INSTANTIATE_TEST_SUITE_P(Cases, AtomicWrites,
                         testing::Combine(testing::ValuesIn(kWriteCases),
                                          testing::Values(Door::Device, Door::Host)),
                         caseAndDoor<WriteCase>);

// Names in the writer's own form are swept only when the whole name is
// that form: a file that merely looks like a temporary is someone's file.
struct LookalikeCase {
    // The entry is named after a process that is gone, so a running owner can't be the reason it
    // is spared; its form or its file type must be. The make function receives the full host path
    // to create.
    const char* name;
    std::function<std::string(pid_t dead)> entry;
    std::function<void(const std::string& host)> make;
};

void regularFile(const std::string& host) {
    std::ofstream(host) << "someone's";
}

// The first rows each break one part of the form .nyxtone-tmp.PROCESS.SERIAL. The last two have a
// perfect name but are a folder and a link, so the name alone must not be enough for sweeping.
const LookalikeCase kLookalikes[] = {
    {"SerialWithALetter", [](pid_t d) { return files::temporaryName(d, 7) + "x"; }, regularFile},
    {"SerialLetterFirst", [](pid_t d) { return ".nyxtone-tmp." + std::to_string(d) + ".x7"; },
     regularFile},
    {"SerialWithASign", [](pid_t d) { return ".nyxtone-tmp." + std::to_string(d) + ".-7"; },
     regularFile},
    {"SerialWithADot", [](pid_t d) { return files::temporaryName(d, 7) + ".8"; }, regularFile},
    {"NoSerial", [](pid_t d) { return ".nyxtone-tmp." + std::to_string(d) + "."; }, regularFile},
    {"NoSerialNoDot", [](pid_t d) { return ".nyxtone-tmp." + std::to_string(d); }, regularFile},
    {"ProcessWithALetter", [](pid_t d) { return ".nyxtone-tmp.x" + std::to_string(d) + ".7"; },
     regularFile},
    {"NoProcess", [](pid_t) { return std::string(".nyxtone-tmp..7"); }, regularFile},
    {"WithoutTheLeadingDot", [](pid_t d) { return files::temporaryName(d, 7).substr(1); },
     regularFile},
    {"AFolderOfAGoneWriter", [](pid_t d) { return files::temporaryName(d, 7); },
     [](const std::string& host) { std::filesystem::create_directory(host); }},
    {"ALinkOfAGoneWriter", [](pid_t d) { return files::temporaryName(d, 7); },
     [](const std::string& host) {
         // The link dangles when it is made and leads to the target once the write is done. Either
         // way the entry itself has to stay.
         std::filesystem::create_symlink("com.example.test.plist", host);
     }},
};

class LookalikeTemporaries : public testing::TestWithParam<LookalikeCase> {};

TEST_P(LookalikeTemporaries, AreLeftAloneByALaterWrite) {
    TempDevice dev;
    const std::string entry = GetParam().entry(deadProcess());
    // A true leftover beside the lookalike proves that the write did sweep. Its serial is 9 and
    // not 7, so the two names differ even if the system hands out the same process id twice.
    const std::string swept = files::temporaryName(deadProcess(), 9);
    std::filesystem::create_directories(dev.host(kFolder));
    GetParam().make(dev.host(kFolder + "/" + entry));
    dev.write(kFolder + "/" + swept, "half");
    ASSERT_TRUE(writePrefs(kPrefs));
    // folderEntries sorts, so the expected order depends on the entry: a name starting with a dot
    // comes before com.example.test.plist, while nyxtone-tmp without its dot comes after it.
    const std::vector<std::string> expected =
        entry < "com.example.test.plist"
            ? std::vector<std::string>{entry, "com.example.test.plist"}
            : std::vector<std::string>{"com.example.test.plist", entry};
    EXPECT_EQ(folderEntries(dev.host(kFolder)), expected)
        << "the real leftover went, " << entry << " stayed";
}

INSTANTIATE_TEST_SUITE_P(Table, LookalikeTemporaries, testing::ValuesIn(kLookalikes),
                         caseName<LookalikeCase>);

// Deterministic kills: a child writes and is killed just before one step of
// the writer. What it leaves is exactly what the writer's guarantee allows,
// and the next write into the folder leaves the target alone, whole.
struct StepCase {
    const char* name;
    // KilledWriter dies just before this step; FailingStep has the same step refused instead.
    WriteStep killedBefore;
    bool targetExists;
    bool unnamedFiles;    // false: as on a file system without O_TMPFILE
    bool leavesTemporary; // the one window the guarantee leaves open
    // True for the rows stopped at SyncFolder, since by then the link or rename has already given
    // the file its name.
    bool newBytesInPlace;
};

// New files go from an unnamed file straight to the final name. Replacing needs a temporary name
// first, then a rename, so a kill between the two (ReplacingBeforeRename) leaves a temporary
// beside the old file. In the Named rows the temporary is visible from its opening on, so kills
// before the write, the sync and the rename all leave it.
const StepCase kSteps[] = {
    {"NewBeforeOpen", WriteStep::OpenUnnamed, false, true, false, false},
    {"NewBeforeWrite", WriteStep::Write, false, true, false, false},
    {"NewBeforeSync", WriteStep::SyncFile, false, true, false, false},
    {"NewBeforeLink", WriteStep::LinkFinal, false, true, false, false},
    {"NewBeforeFolderSync", WriteStep::SyncFolder, false, true, false, true},
    {"ReplacingBeforeWrite", WriteStep::Write, true, true, false, false},
    {"ReplacingBeforeSync", WriteStep::SyncFile, true, true, false, false},
    {"ReplacingBeforeLink", WriteStep::LinkTemporary, true, true, false, false},
    {"ReplacingBeforeRename", WriteStep::Rename, true, true, true, false},
    {"ReplacingBeforeFolderSync", WriteStep::SyncFolder, true, true, false, true},
    {"NamedBeforeOpen", WriteStep::OpenNamed, true, false, false, false},
    {"NamedBeforeWrite", WriteStep::Write, true, false, true, false},
    {"NamedBeforeSync", WriteStep::SyncFile, true, false, true, false},
    {"NamedNewBeforeRename", WriteStep::Rename, false, false, true, false},
    {"NamedBeforeFolderSync", WriteStep::SyncFolder, true, false, false, true},
};

// What the hooks act on; set in a test, or in a child before it writes.
WriteStep hookStep = WriteStep::OpenUnnamed;
// While false, both hooks refuse OpenUnnamed, which sends the writer to a named temporary.
bool hookUnnamedFiles = true;

// Returning false makes the step fail, and true lets it go ahead. The refusal comes first so that
// a Named row gets past OpenUnnamed to the step it is meant to die at.
bool killAtStep(WriteStep step) {
    if (step == WriteStep::OpenUnnamed && !hookUnnamedFiles) {
        return false;
    }
    // SIGKILL can't be caught, so no cleanup of the writer runs, just as in a real kill.
    if (step == hookStep) {
        ::raise(SIGKILL);
    }
    return true;
}

// For NamedBeforeWrite this refuses OpenUnnamed, allows OpenNamed and then refuses Write. The
// steps before the chosen one succeed, so the failure comes exactly where the row puts it.
bool failAtStep(WriteStep step) {
    return step != hookStep && (step != WriteStep::OpenUnnamed || hookUnnamedFiles);
}

// Unsets the hook however the test ends.
struct HookSet {
    explicit HookSet(files::WriteStepHook hook) { files::setWriteStepHook(hook); }
    ~HookSet() { files::setWriteStepHook(nullptr); }
    // A copy would unset the hook when it is destroyed, while the first object still counts on it.
    HookSet(const HookSet&) = delete;
    HookSet& operator=(const HookSet&) = delete;
};

class KilledWriter : public testing::TestWithParam<std::tuple<StepCase, Door>> {};

TEST_P(KilledWriter, LeavesOnlyWhatTheGuaranteeAllows) {
    const auto& [c, door] = GetParam();
    TempDevice dev;
    const std::string name = "com.example.test.plist";
    const std::string host = dev.host(kFolder);
    std::filesystem::create_directories(host);
    if (c.targetExists) {
        dev.write(kPrefs, "old");
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // These are set after the fork, so they change the child's memory alone. The parent's hook
        // stays unset, and its later write runs to the end.
        hookStep = c.killedBefore;
        hookUnnamedFiles = c.unnamedFiles;
        files::setWriteStepHook(killAtStep);
        writeThrough(door, dev, kPrefs, "new");
        // Reached if the chosen step never came up; the parent then sees a normal exit and fails
        // the test. _exit also keeps the child from running the parent's destructors and the rest
        // of the tests.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the step was not taken";

    std::vector<std::string> left = folderEntries(host);
    const auto target = std::find(left.begin(), left.end(), name);
    // The target must be there if it was there before or if the new bytes already got their name.
    // The assertion has to stop the test when it is missing, because erasing end() is undefined.
    if (c.targetExists || c.newBytesInPlace) {
        ASSERT_NE(target, left.end());
        EXPECT_EQ(dev.read(kPrefs), c.newBytesInPlace ? "new" : "old");
        left.erase(target);
    } else {
        EXPECT_EQ(target, left.end());
    }
    if (c.leavesTemporary) {
        ASSERT_EQ(left.size(), 1u);
        // The name carries the child's process id, which is how a later writer can tell that its
        // owner is gone.
        EXPECT_TRUE(left[0].starts_with(".nyxtone-tmp." + std::to_string(pid) + ".")) << left[0];
    } else {
        // The message is evaluated only when the check fails, so left[0] is not read from an empty
        // list.
        EXPECT_TRUE(left.empty()) << left[0];
    }

    // The child was reaped above, so its id no longer names a process and this write can sweep the
    // temporary it left.
    ASSERT_TRUE(writeThrough(door, dev, kPrefs, "later"));
    EXPECT_EQ(folderEntries(host), std::vector<std::string>{name});
    EXPECT_EQ(dev.read(kPrefs), "later");
}

// A step that fails: the write says so, the old file stands (the folder's
// sync comes after the file is in place), and no temporary is left.
class FailingStep : public testing::TestWithParam<std::tuple<StepCase, Door>> {};

TEST_P(FailingStep, ReportsAndLeavesNoTemporary) {
    const auto& [c, door] = GetParam();
    TempDevice dev;
    std::filesystem::create_directories(dev.host(kFolder));
    if (c.targetExists) {
        dev.write(kPrefs, "old");
    }
    // No child is needed, since a refused step returns to the caller. Both variables are set in
    // every run, so nothing carries over from an earlier row.
    hookStep = c.killedBefore;
    hookUnnamedFiles = c.unnamedFiles;
    bool written = false;
    {
        const HookSet hook(failAtStep);
        written = writeThrough(door, dev, kPrefs, "new");
    }
    // The one refusal that is no error: the writer goes on with a named temporary and succeeds, so
    // the new bytes are expected although the row, written for a kill, says otherwise.
    const bool unnamedRefused = c.killedBefore == WriteStep::OpenUnnamed;
    EXPECT_EQ(written, unnamedRefused) << "a refused O_TMPFILE falls back to a named file";
    // NewBeforeWrite leaves an empty folder, whereas NewBeforeFolderSync leaves the new file
    // although the write reports failure. leavesTemporary plays no part here, because a writer
    // that is still alive removes its own temporary.
    const bool present = c.targetExists || c.newBytesInPlace || unnamedRefused;
    EXPECT_EQ(folderEntries(dev.host(kFolder)),
              present ? std::vector<std::string>{"com.example.test.plist"}
                      : std::vector<std::string>{});
    if (present) {
        EXPECT_EQ(dev.read(kPrefs), c.newBytesInPlace || unnamedRefused ? "new" : "old");
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledWriter,
                         testing::Combine(testing::ValuesIn(kSteps),
                                          testing::Values(Door::Device, Door::Host)),
                         caseAndDoor<StepCase>);
INSTANTIATE_TEST_SUITE_P(Steps, FailingStep,
                         testing::Combine(testing::ValuesIn(kSteps),
                                          testing::Values(Door::Device, Door::Host)),
                         caseAndDoor<StepCase>);

// Lowers the file-size limit so that writes beyond it fail with EFBIG, which
// works for every user, root included.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Ignored before the limit is lowered: by default SIGXFSZ ends the process, and the write
        // would never return EFBIG.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lowered = old_;
        // Just the soft limit is lowered. A process may raise it again up to the untouched hard
        // limit without privileges, which the destructor relies on.
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // Undone in reverse order, so the signal is never back to its old handling while the low limit
    // still holds.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

class HostWrites : public testing::Test {
protected:
    TempDevice dev;
    // Initialised from dev, so it must stay declared after it.
    std::string file = dev.host("/shot.png");
};

TEST_F(HostWrites, AWriteTheFileSystemRefusesLeavesTheOldFile) {
    ASSERT_EQ(files::writeFileAtomically(file, "old", 0644), 0);
    int error = 0;
    {
        // Far below the 4096 bytes written, but the limit covers the whole process, so the block
        // ends before the checks, which may make gtest write to files of its own.
        const FileSizeLimit limit(16);
        error = files::writeFileAtomically(file, std::string(4096, 'x'), 0644);
    }
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(dev.read("/shot.png"), "old");
    EXPECT_EQ(folderEntries(dev.root()), std::vector<std::string>{"shot.png"});
}

// The results are error numbers. A path ending in a slash or in .. names a folder, hence EISDIR,
// while an empty path or a missing parent folder gives ENOENT.
TEST_F(HostWrites, NamesWithoutAFileAreRefused) {
    EXPECT_EQ(files::writeFileAtomically("", "x", 0644), ENOENT);
    EXPECT_EQ(files::writeFileAtomically(dev.root() + "/", "x", 0644), EISDIR);
    EXPECT_EQ(files::writeFileAtomically(dev.root() + "/..", "x", 0644), EISDIR);
    EXPECT_EQ(files::writeFileAtomically(dev.root() + "/no/such.png", "x", 0644), ENOENT);
    EXPECT_TRUE(folderEntries(dev.root()).empty());
}

TEST_F(HostWrites, ANewFileGetsTheModeAsked) {
    // 0640 is neither the 0600 of the preferences tests nor the 0644 used above, so it must come
    // from the argument.
    ASSERT_EQ(files::writeFileAtomically(file, "png", 0640), 0);
    EXPECT_EQ(modeOf(file), S_IFREG | 0640);
    EXPECT_EQ(dev.read("/shot.png"), "png");
}

// Writers killed at random points, then one more write: the folder holds the
// target alone, whole, whichever write it came from.
class RandomKills : public testing::TestWithParam<Door> {};

TEST_P(RandomKills, LeaveNothingBehind) {
    TempDevice dev;
    std::filesystem::create_directories(dev.host(kFolder));
    const Door door = GetParam();
    // The delay before the kill grows from 2000 to 30500 microseconds over the 20 rounds, so the
    // kills fall at different points of the writing.
    for (int round = 0; round < 20; ++round) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The child must never leave this loop, or it would go on as a second copy of the
            // test.
            for (;;) {
                if (door == Door::Device) {
                    // 1 << 19 is 524288 bytes, which keeps each write busy long enough for a kill
                    // to land inside it.
                    writePrefs(kPrefs, 1 << 19);
                } else {
                    writeThrough(door, dev, kPrefs, std::string(1 << 19, 'x'));
                }
            }
        }
        ::usleep(static_cast<useconds_t>(2000 + 1500 * round));
        ::kill(pid, SIGKILL);
        // Reaped in every round, so that the next writer finds the owner of any leftover gone.
        waitpid(pid, nullptr, 0);
    }
    // Written through the device door even when the host door did the killing, so one door also
    // has to sweep what the other left.
    ASSERT_TRUE(writePrefs(kPrefs));
    EXPECT_EQ(folderEntries(dev.host(kFolder)), std::vector<std::string>{"com.example.test.plist"});
    // Parsing proves that the file is whole. The host door's rounds wrote plain x bytes, so a list
    // that parses must come from the last write.
    EXPECT_NE(NSDictionary::dictionaryWithContentsOfFile(NSString::make(kPrefs)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Doors, RandomKills, testing::Values(Door::Device, Door::Host),
                         [](const testing::TestParamInfo<Door>& door) {
                             return std::string(doorName(door.param));
                         });

} // namespace
