// Messenger started on preference files that the property-list codec once
// got wrong: valid values at the edges of the formats' ranges (which made the
// whole file unreadable, so the add-on switched itself off), and hostile
// files (which cost minutes or tens of MiB). Each case is a fresh process; its
// peak memory comes from the kernel's account of the child (wait4).
#include "../support/CaseNames.h"
#include "../support/ChildProcess.h"
#include "../support/Repeat.h"
#include "../support/TempDevice.h"
#include "host/install/Install.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <thread>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// AddressSanitizer's shadow memory alone takes more than the limit, so the
// sanitizer builds check that every start finishes, not what it peaks at.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMeasuresMemory = false;
#else
constexpr bool kMeasuresMemory = true;
#endif

const std::string kPrefs = "/var/mobile/Library/Preferences/com.larkspan.nyxtonesettings.plist";

using testsupport::repeat;

std::string prefs(const std::string& entries) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}

const std::string kEnabledWithTheme =
    "<key>enabled</key><true/><key>theme</key><string>dusk</string>";

struct Measured {
    int status = -1; // exit status, or -1 when killed or not exited
    bool timedOut = false;
    long maxRssKiB = 0;
};

// Linux counts in a child's peak the peak of the process it was spawned
// from (exec keeps the high-water mark of the memory it replaces, and
// posix_spawn shares ours until then). Resetting our own mark to what we use
// now keeps the files we built for the child out of its figure.
void resetOwnPeakMemory() {
    malloc_trim(0); // hands the freed file buffers back first
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Runs a program with its output discarded, killing it when it has not
// finished after `timeout`: a hang detector only, far above a normal start.
Measured runMeasured(const std::vector<std::string>& argv, std::chrono::seconds timeout) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Measured result;
    if (spawned != 0) {
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.maxRssKiB = usage.ru_maxrss;
    return result;
}

class PreferenceFiles : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(install::installDevice(dev_.root(), {}), ""); }

    std::vector<std::string> messenger() const {
        return {NYX_MESSENGER_EXECUTABLE, "--device-root", dev_.root(), "--report"};
    }

    // Starts Messenger on the device as it is: the start must finish (the
    // time-out only detects a hang) and, where memory is measured, peak
    // within 24 MiB.
    void expectStartWithinTwentyFourMebibytes() {
        resetOwnPeakMemory();
        const Measured run = runMeasured(messenger(), std::chrono::seconds(10));
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 0);
        RecordProperty("maxRssKiB", std::to_string(run.maxRssKiB));
        if (kMeasuresMemory) {
            EXPECT_LE(run.maxRssKiB, 24 * 1024);
        }
    }

    TempDevice dev_;
};

TEST_F(PreferenceFiles, EdgeValuesLeaveTheAddOnEnabledWithTheUsersTheme) {
    // 2 MiB of data (base64 of zero bytes), a date in 2100 and 2^64 - 1.
    dev_.write(kPrefs, prefs(kEnabledWithTheme +
                             "<key>later</key><date>2100-06-01T12:00:00Z</date>"
                             "<key>serial</key><integer>18446744073709551615</integer>"
                             "<key>cache</key><data>" +
                             repeat("AAAA", (2 << 20) / 3 + 1) + "</data>"));
    const ChildResult run = runChild(messenger());
    ASSERT_EQ(run.status, 0) << run.err;
    std::map<std::string, std::string> report = parseReport(run.out);
    EXPECT_EQ(report["hooks.attempted"], "62");
    EXPECT_EQ(report["palette.theme"], "dusk");
    EXPECT_EQ(report["palette.bgColor"], "#1B1D2A");
}

// What each file used to cost is in its name's comment; all of them must
// now finish quickly (the time-out only detects a hang) within 24 MiB.
struct HostileFile {
    const char* name;
    std::string (*make)();
};

// Just under 1 MiB, the cap the codec used to have.
std::string brokenReferences() { // about 120 s to refuse
    return prefs(kEnabledWithTheme + "<key>x</key><string>" + repeat("&#", (1 << 19) - 128) +
                 "</string>");
}
std::string manyEntities() { // 1.8 s to read
    return prefs(kEnabledWithTheme + "<key>x</key><string>" + repeat("&amp;", 200000) +
                 "</string>");
}
std::string manyBooleans() { // 31 MiB peak
    return prefs(kEnabledWithTheme + "<key>x</key><array>" + repeat("<true/>", 100000) +
                 "</array>");
}
std::string deepXml() {
    return prefs(kEnabledWithTheme + "<key>x</key>" + repeat("<array>", 1000000) +
                 repeat("</array>", 1000000));
}
// A chain of a million one-element arrays, in the binary encoding.
std::string deepBinary() {
    constexpr uint32_t kLevels = 1000000;
    std::string out = "bplist00";
    std::vector<uint32_t> offsets;
    for (uint32_t i = 0; i < kLevels; ++i) {
        offsets.push_back(static_cast<uint32_t>(out.size()));
        out += '\xa1';
        for (int shift = 24; shift >= 0; shift -= 8) {
            out += static_cast<char>((i + 1) >> shift);
        }
    }
    offsets.push_back(static_cast<uint32_t>(out.size()));
    out += '\x09';
    const auto table = static_cast<uint64_t>(out.size());
    for (const uint32_t offset : offsets) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out += static_cast<char>(offset >> shift);
        }
    }
    out.append(6, '\0');
    out += '\x04';
    out += '\x04';
    for (const uint64_t field : {uint64_t{kLevels + 1}, uint64_t{0}, table}) {
        for (int shift = 56; shift >= 0; shift -= 8) {
            out += static_cast<char>(field >> shift);
        }
    }
    return out;
}
// Sixty arrays, each referencing the next twice: 2^61 nodes once expanded.
std::string doublingBinary() {
    constexpr uint8_t kLevels = 60;
    std::string out = "bplist00";
    for (uint8_t i = 0; i < kLevels; ++i) {
        out += '\xa2';
        out += static_cast<char>(i + 1);
        out += static_cast<char>(i + 1);
    }
    out += '\x09';
    for (uint8_t i = 0; i <= kLevels; ++i) {
        out += static_cast<char>(8 + 3 * i);
    }
    out.append(6, '\0');
    out += '\x01';
    out += '\x01';
    for (const uint64_t field :
         {uint64_t{kLevels + 1}, uint64_t{0}, uint64_t{8 + 3 * kLevels + 1}}) {
        for (int shift = 56; shift >= 0; shift -= 8) {
            out += static_cast<char>(field >> shift);
        }
    }
    return out;
}

class HostilePreferences : public PreferenceFiles,
                           public testing::WithParamInterface<HostileFile> {};

TEST_P(HostilePreferences, StartFinishesWithinTwentyFourMebibytes) {
    dev_.write(kPrefs, GetParam().make());
    expectStartWithinTwentyFourMebibytes();
}

INSTANTIATE_TEST_SUITE_P(Files, HostilePreferences,
                         testing::Values(HostileFile{"BrokenReferences", brokenReferences},
                                         HostileFile{"ManyEntities", manyEntities},
                                         HostileFile{"ManyBooleans", manyBooleans},
                                         HostileFile{"DeepXml", deepXml},
                                         HostileFile{"DeepBinary", deepBinary},
                                         HostileFile{"DoublingBinary", doublingBinary}),
                         caseName<HostileFile>);

// Every file read while Messenger launches (the preference file, the theme
// file and the loader's filter) costs the launch at most 24 MiB, whatever it
// holds: files just over the launch's bounds are refused, and files just
// within them (which are read, and leave the add-on working) stay below it.
// Sixteen MiB of `<true/>`, read under the general limits, costs 183 MiB.
const std::string kThemes =
    "/Library/MobileSubstrate/DynamicLibraries/com.larkspan.nyxtone.bundle/themes.plist";
const std::string kFilter = "/Library/MobileSubstrate/DynamicLibraries/nyxtone.plist";

struct LaunchFile {
    const char* name;
    std::string devicePath;
    std::string entries; // what the file needs to do its job
};

const LaunchFile kLaunchFiles[] = {
    {"Preferences", kPrefs, kEnabledWithTheme},
    {"Themes", kThemes,
     "<key>dusk</key><dict><key>backgroundColor</key><string>#102030</string></dict>"},
    {"Filter", kFilter,
     "<key>Filter</key><dict><key>Bundles</key><array><string>com.facebook.Messenger</string>"
     "</array></dict>"},
};

struct Bulk {
    const char* name;
    std::string (*make)();
    bool accepted; // within the launch's bounds
};

constexpr size_t kLaunchBytes = size_t{3} << 20;
constexpr size_t kLaunchValues = size_t{16} << 10;

// One value per element, up to the file sizes given.
std::string booleans16MiB() {
    return "<key>x</key><array>" + repeat("<true/>", (16 << 20) / 7 - 40) + "</array>";
}
std::string booleansOverTheValueCap() {
    return "<key>x</key><array>" + repeat("<true/>", kLaunchValues) + "</array>";
}
std::string emptyDictionariesAtTheValueCap() {
    return "<key>x</key><array>" + repeat("<dict/>", kLaunchValues - 64) + "</array>";
}
// Nearly 3 MiB: a large base64 value and distinct keys up to the value cap.
std::string dataAndKeysAtBothCaps() {
    std::string keys;
    for (size_t i = 0; i < kLaunchValues - 64; ++i) {
        keys += "<key>" + std::to_string(i) + "</key><true/>";
    }
    const size_t room = kLaunchBytes - keys.size() - 600;
    return keys + "<key>blob</key><data>" + repeat("AAAA", room / 4) + "</data>";
}
std::string dataOverTheByteCap() {
    return "<key>blob</key><data>" + repeat("AAAA", kLaunchBytes / 4) + "</data>";
}

class LaunchFiles : public PreferenceFiles,
                    public testing::WithParamInterface<std::tuple<LaunchFile, Bulk>> {};

TEST_P(LaunchFiles, CostAtMostTwentyFourMebibytes) {
    const auto& [file, bulk] = GetParam();
    if (file.devicePath != kPrefs) {
        dev_.write(kPrefs, prefs(kEnabledWithTheme));
    }
    dev_.write(file.devicePath, prefs(file.entries + bulk.make()));
    expectStartWithinTwentyFourMebibytes();
    // Whether the file was read shows in what the add-on did with it.
    const ChildResult report = runChild(messenger());
    ASSERT_EQ(report.status, 0);
    std::map<std::string, std::string> values = parseReport(report.out);
    if (file.devicePath == kThemes) {
        EXPECT_EQ(values["palette.bgColor"] == "#102030", bulk.accepted);
        return;
    }
    EXPECT_EQ(values["hooks.attempted"] == "62", bulk.accepted);
}

std::string launchFileName(const testing::TestParamInfo<LaunchFiles::ParamType>& info) {
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(
    Files, LaunchFiles,
    testing::Combine(
        testing::ValuesIn(kLaunchFiles),
        testing::Values(Bulk{"Booleans16MiB", booleans16MiB, false},
                        Bulk{"BooleansOverTheValueCap", booleansOverTheValueCap, false},
                        Bulk{"EmptyDictionaries", emptyDictionariesAtTheValueCap, true},
                        Bulk{"DataAndKeys", dataAndKeysAtBothCaps, true},
                        Bulk{"DataOverTheByteCap", dataOverTheByteCap, false})),
    launchFileName);

// The three files are read one after the other, each released before the
// next is read, so three full files together cost what the largest does.
TEST_F(PreferenceFiles, AllThreeFilesAtTheirBoundsTogether) {
    for (const LaunchFile& file : kLaunchFiles) {
        dev_.write(file.devicePath, prefs(file.entries + dataAndKeysAtBothCaps()));
    }
    expectStartWithinTwentyFourMebibytes();
    std::map<std::string, std::string> report = parseReport(runChild(messenger()).out);
    EXPECT_EQ(report["hooks.attempted"], "62");
    EXPECT_EQ(report["palette.bgColor"], "#102030");
}

// A theme name of nearly 3 MiB is kept and lower-cased for the look-up; the
// dotted capital I grows by half when lower-cased.
TEST_F(PreferenceFiles, LongThemeNameCostsAtMostTwentyFourMebibytes) {
    dev_.write(kPrefs, prefs("<key>enabled</key><true/><key>theme</key><string>" +
                             repeat("\xc4\xb0", kLaunchBytes / 2 - 200) + "</string>"));
    expectStartWithinTwentyFourMebibytes();
}

// The theme name stays for the life of the process while the theme file is
// read; a name that no theme of the file can match is not lower-cased.
TEST_F(PreferenceFiles, LongThemeNameWithAFullThemeFile) {
    dev_.write(kPrefs, prefs("<key>enabled</key><true/><key>theme</key><string>" +
                             repeat("\xc4\xb0", kLaunchBytes / 2 - 200) + "</string>"));
    dev_.write(kThemes, prefs(kLaunchFiles[1].entries + dataAndKeysAtBothCaps()));
    expectStartWithinTwentyFourMebibytes();
}

// The baseline the limit is meant against: the same start on an ordinary file.
TEST_F(PreferenceFiles, OrdinaryStartIsWellWithinTheLimit) {
    dev_.write(kPrefs, prefs(kEnabledWithTheme));
    resetOwnPeakMemory();
    const Measured run = runMeasured(messenger(), std::chrono::seconds(10));
    EXPECT_EQ(run.status, 0);
    if (kMeasuresMemory) {
        EXPECT_LT(run.maxRssKiB, 16 * 1024);
    }
}

} // namespace
