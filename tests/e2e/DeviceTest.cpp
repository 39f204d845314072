// Hostile devices, each a fresh Messenger process or installer run: special
// files where the app expects property lists or libraries, and links that
// aim the installer at host files.
#include "../support/CaseNames.h"
#include "../support/ChildProcess.h"
#include "../support/Outside.h"
#include "../support/TempDevice.h"
#include "host/install/Install.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using testsupport::caseName;
using testsupport::LinkCase;
using testsupport::Outside;
using testsupport::PrintTo;

const std::string kAddOns = "/Library/MobileSubstrate/DynamicLibraries";
const std::string kTheme = kAddOns + "/com.larkspan.nyxtone.bundle/themes.plist";

struct FifoCase {
    const char* name;
    const char* devicePath;
};

class FifoInPlace : public testing::TestWithParam<FifoCase> {};

// A FIFO nobody writes to would block an open for good; the app starts and
// finishes without the file instead.
TEST_P(FifoInPlace, AppStartsAndFinishes) {
    TempDevice dev;
    install::Options options;
    options.samplePreferences = true;
    ASSERT_EQ(install::installDevice(dev.root(), options), "");
    const std::string host = dev.host(GetParam().devicePath);
    std::filesystem::remove(host);
    ASSERT_EQ(::mkfifo(host.c_str(), 0666), 0) << host;

    ChildResult r = runChild({NYX_MESSENGER_EXECUTABLE, "--device-root", dev.root(), "--report"},
                             std::chrono::seconds(60));
    ASSERT_FALSE(r.timedOut) << "Messenger hung on the FIFO at " << GetParam().devicePath;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(parseReport(r.out).count("messenger.MNColors.messengerBlueColor"), 0u) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FifoInPlace,
    testing::Values(
        FifoCase{"PreferenceFile",
                 "/var/mobile/Library/Preferences/com.larkspan.nyxtonesettings.plist"},
        FifoCase{"ThemeFile",
                 "/Library/MobileSubstrate/DynamicLibraries/com.larkspan.nyxtone.bundle/"
                 "themes.plist"},
        FifoCase{"FilterPlist", "/Library/MobileSubstrate/DynamicLibraries/nyxtone.plist"},
        FifoCase{"AddOnLibrary", "/Library/MobileSubstrate/DynamicLibraries/nyxtone.dylib"},
        FifoCase{"FrameworkLibrary",
                 "/var/containers/Bundle/Application/5E1C0A7E-0000-4000-8000-00000000A11A/"
                 "Messenger.app/Frameworks/FBSharedDynamicFramework.framework/"
                 "FBSharedDynamicFramework"}),
    caseName<FifoCase>);

class InstallerOverLinks : public testing::TestWithParam<LinkCase> {
protected:
    TempDevice dev_;
    Outside outside_{dev_};
};

// The installer replaces a theme file that became a link; it never writes
// the host file the link names, however often it runs.
TEST_P(InstallerOverLinks, ReplaceALinkedThemeFileWithARealOne) {
    ASSERT_EQ(install::installDevice(dev_.root(), {}), "");
    const std::string shipped = dev_.read(kTheme);
    ASSERT_FALSE(shipped.empty());
    outside_.link(dev_, GetParam().kind, kTheme, outside_.file());
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(install::installDevice(dev_.root(), {}), "") << "run " << run;
        EXPECT_TRUE(outside_.untouched()) << "run " << run;
    }
    struct stat st {};
    ASSERT_EQ(::lstat(dev_.host(kTheme).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(dev_.read(kTheme), shipped);
}

// A folder that links out is refused with a message, not written through.
TEST_P(InstallerOverLinks, RefuseAFolderThatLinksOut) {
    ASSERT_EQ(install::installDevice(dev_.root(), {}), "");
    outside_.link(dev_, GetParam().kind, kAddOns + "/com.larkspan.nyxtone.bundle",
                  outside_.folder());
    const std::string error = install::installDevice(dev_.root(), {});
    EXPECT_NE(error.find("com.larkspan.nyxtone.bundle"), std::string::npos) << error;
    EXPECT_TRUE(outside_.untouched());
}

// The installer acts on the device it is given, never on the process's
// current one, so that devices can be laid out side by side from threads of
// one process (the preview stages its columns this way).
TEST(InstallerDevice, InstallsOntoTheGivenDeviceAndLeavesTheCurrentOneAlone) {
    TempDevice targets[3];
    TempDevice current; // made last, so it is the process's device
    ASSERT_EQ(device::root(), current.root());
    std::vector<std::string> errors(std::size(targets));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < std::size(targets); ++i) {
        threads.emplace_back([&, i] {
            install::Options options;
            options.samplePreferences = true;
            errors[i] = install::installDevice(targets[i].root(), options);
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(device::root(), current.root());
    for (size_t i = 0; i < std::size(targets); ++i) {
        EXPECT_EQ(errors[i], "") << "device " << i;
        EXPECT_FALSE(targets[i].read(kTheme).empty()) << "device " << i;
        EXPECT_FALSE(targets[i]
                         .read("/var/mobile/Library/Preferences/com.larkspan.nyxtonesettings.plist")
                         .empty())
            << "device " << i;
    }
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::is_empty(current.root(), ec)) << current.root();
}

INSTANTIATE_TEST_SUITE_P(Table, InstallerOverLinks, testing::ValuesIn(testsupport::kLinkCases),
                         caseName<LinkCase>);

} // namespace
