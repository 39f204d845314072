// Nothing a device holds leads a read or a write out of its root: links are
// resolved as the device resolves them, from its own "/", and a NUL byte in a
// device path is refused rather than cut short.
#include "../support/CaseNames.h"
#include "../support/DevicePaths.h"
#include "../support/Outside.h"
#include "../support/TempDevice.h"
#include "foundation/Device.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSFileManager.h"
#include "foundation/NSNumber.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using testsupport::caseName;
using testsupport::LinkCase;
using testsupport::Outside;
using testsupport::PrintTo;

const std::string kFolder = "/var/mobile/Library/Preferences";
const std::string kPrefs = kFolder + "/com.example.test.plist";

const char* kDevicePlist = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                           "<key>inside</key><string>DEVICE</string></dict></plist>";

Ref<NSDictionary> readPrefs(const std::string& path = kPrefs) {
    return NSDictionary::dictionaryWithContentsOfFile(NSString::make(path));
}

bool writePrefs(const std::string& path = kPrefs) {
    Ref<NSMutableDictionary> d = NSMutableDictionary::dictionary();
    d->setObject(NSNumber::numberWithBool(true), "enabled");
    return d->writeToFile(NSString::make(path), true);
}

bool isLink(const std::string& host) {
    struct stat st {};
    return ::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

class LinkedOut : public testing::TestWithParam<LinkCase> {
protected:
    TempDevice dev_;
    Outside outside_{dev_};
};

TEST_P(LinkedOut, PreferenceFileIsNotRead) {
    outside_.link(dev_, GetParam().kind, kPrefs, outside_.file());
    EXPECT_EQ(readPrefs(), nullptr) << "read the host's file through " << dev_.host(kPrefs);
    EXPECT_FALSE(NSFileManager::defaultManager()->fileExistsAtPath(NSString::make(kPrefs)));
    EXPECT_TRUE(outside_.untouched());
}

TEST_P(LinkedOut, PreferenceFileIsReplacedNotWrittenThrough) {
    outside_.link(dev_, GetParam().kind, kPrefs, outside_.file());
    ASSERT_TRUE(writePrefs());
    EXPECT_FALSE(isLink(dev_.host(kPrefs))) << "the link itself is replaced";
    EXPECT_NE(dev_.read(kPrefs).find("enabled"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(dev_.host(kPrefs).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "the link's target lent its mode";
    EXPECT_TRUE(outside_.untouched());
}

TEST_P(LinkedOut, PreferenceFolderIsNeitherReadNorWrittenThrough) {
    outside_.link(dev_, GetParam().kind, kFolder, outside_.folder());
    EXPECT_EQ(readPrefs(kFolder + "/bait.plist"), nullptr);
    EXPECT_FALSE(writePrefs()) << "wrote into " << outside_.folder();
    EXPECT_FALSE(writePrefs(kFolder + "/bait.plist"));
    EXPECT_TRUE(isLink(dev_.host(kFolder))) << "a folder link is refused, not replaced";
    EXPECT_TRUE(outside_.untouched());
}

INSTANTIATE_TEST_SUITE_P(Table, LinkedOut, testing::ValuesIn(testsupport::kLinkCases),
                         caseName<LinkCase>);

// An absolute link is the device's own: "/var/..." is the device's /var.
TEST(DeviceLinks, AbsoluteAndRelativeLinksResolveInsideTheDevice) {
    TempDevice dev;
    dev.write("/var/mobile/Library/Themes/real.plist", kDevicePlist);
    std::filesystem::create_directories(dev.host(kFolder));
    std::filesystem::create_symlink("/var/mobile/Library/Themes/real.plist", dev.host(kPrefs));
    std::filesystem::create_symlink("../Themes/real.plist", dev.host(kFolder + "/relative.plist"));
    // ".." above the device's "/" stays at "/", as it does on any system.
    std::filesystem::create_symlink("../../../../../../../var/mobile/Library/Themes/real.plist",
                                    dev.host(kFolder + "/climbing.plist"));
    for (const std::string& path :
         {kPrefs, kFolder + "/relative.plist", kFolder + "/climbing.plist"}) {
        Ref<NSDictionary> d = readPrefs(path);
        ASSERT_NE(d, nullptr) << path;
        EXPECT_NE(d->objectForKey("inside"), nullptr) << path;
    }
}

TEST(DeviceLinks, FolderLinkInsideTheDeviceIsWrittenThroughInside) {
    TempDevice dev;
    std::filesystem::create_directories(dev.host("/var/mobile/Library/Real"));
    std::filesystem::create_directories(dev.host("/var/mobile/Library"));
    std::filesystem::create_symlink("/var/mobile/Library/Real", dev.host(kFolder));
    ASSERT_TRUE(writePrefs());
    EXPECT_NE(dev.read("/var/mobile/Library/Real/com.example.test.plist").find("enabled"),
              std::string::npos);
}

struct NulCase {
    const char* name;
    std::string path;
};

class NulBytes : public testing::TestWithParam<NulCase> {};

// Cut at the NUL, each of these names something that exists: the device root's
// parent folder, or a readable preference file.
TEST_P(NulBytes, AreRefused) {
    TempDevice dev;
    dev.write(kPrefs, kDevicePlist);
    const Ref<NSString> path = NSString::make(GetParam().path);
    ASSERT_EQ(path->text().size(), GetParam().path.size()) << "the string keeps its NUL";
    EXPECT_FALSE(NSFileManager::defaultManager()->fileExistsAtPath(path));
    EXPECT_EQ(NSDictionary::dictionaryWithContentsOfFile(path), nullptr);
    Ref<NSMutableDictionary> d = NSMutableDictionary::dictionary();
    EXPECT_FALSE(d->writeToFile(path, true));
    EXPECT_EQ(dev.read(kPrefs), kDevicePlist);
    EXPECT_FALSE(testsupport::hostPath(GetParam().path));
}

INSTANTIATE_TEST_SUITE_P(Table, NulBytes,
                         testing::Values(NulCase{"ParentOfRoot", std::string("/..\0", 4)},
                                         NulCase{"DotDotBeforeNul",
                                                 std::string("/..\0/x.plist", 11)},
                                         NulCase{"TrailingNul", kPrefs + std::string(1, '\0')},
                                         NulCase{"NulThenMore", kPrefs + std::string("\0.bak", 5)}),
                         caseName<NulCase>);

// The lexical rules every device path passes before the kernel resolves it.
// `normal` is what normalise makes of the path, or "" where it refuses it.
struct LexicalCase {
    const char* name;
    std::string path;
    std::string normal;
};

class LexicalPaths : public testing::TestWithParam<LexicalCase> {};

TEST_P(LexicalPaths, NormaliseAndTheContainmentTestAgree) {
    const LexicalCase& c = GetParam();
    const std::optional<std::string> normal = device::normalise(c.path);
    EXPECT_EQ(normal.value_or(""), c.normal);
    EXPECT_EQ(device::staysInside(c.path), normal.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Table, LexicalPaths,
    testing::Values(LexicalCase{"Root", "/", "/"}, LexicalCase{"Empty", "", ""},
                    LexicalCase{"Plain", "/a/b", "/a/b"}, LexicalCase{"Relative", "a/b", "/a/b"},
                    LexicalCase{"RepeatedSlashes", "//a///b//", "/a/b"},
                    LexicalCase{"Dots", "/./a/./b/.", "/a/b"},
                    LexicalCase{"DotDotInside", "/a/b/../c", "/a/c"},
                    LexicalCase{"DotDotToRoot", "/a/..", "/"},
                    LexicalCase{"DotDotAboveRoot", "/..", ""},
                    LexicalCase{"ClimbsOutAndBackIn", "/a/../../a", ""},
                    LexicalCase{"ThreeDotsIsAName", "/a/.../b", "/a/.../b"},
                    LexicalCase{"DotDotPrefixIsAName", "/..a/b..", "/..a/b.."},
                    LexicalCase{"Nul", std::string("/a\0b", 4), ""}),
    caseName<LexicalCase>);

// Every DeviceFs of one root shares the root's descriptor until the root is
// set again: a new root, or a new folder made at the old root's path, is
// opened afresh rather than served from the old descriptor.
TEST(DeviceRoot, ARootSetAgainIsOpenedAfresh) {
    TempDevice first;
    first.write(kPrefs, kDevicePlist);
    ASSERT_TRUE(readPrefs());
    {
        TempDevice second;
        EXPECT_EQ(readPrefs(), nullptr) << "read from the previous root";
        second.write(kPrefs, kDevicePlist);
        EXPECT_TRUE(readPrefs());
    }
    std::filesystem::remove_all(first.root());
    std::filesystem::create_directory(first.root());
    first.write(kPrefs, kDevicePlist);
    device::setRoot(first.root());
    EXPECT_TRUE(readPrefs()) << "served from the removed folder's descriptor";
}

} // namespace
