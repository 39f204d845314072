// The device's file system, and property-list files read and written as
// Foundation objects.
#include "../support/CaseNames.h"
#include "../support/TempDevice.h"
#include "foundation/NSData.h"
#include "foundation/NSDate.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSFileManager.h"
#include "foundation/NSNumber.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

struct PathCase {
    const char* device;
    const char* host; // relative to the root; nullptr when refused
};

class DevicePaths : public testing::TestWithParam<PathCase> {};

TEST_P(DevicePaths, ResolveUnderTheRoot) {
    device::setRoot("/tmp/devroot");
    std::optional<std::string> host = device::hostPath(GetParam().device);
    if (!GetParam().host) {
        EXPECT_FALSE(host) << GetParam().device << " gave " << host.value_or("");
        return;
    }
    ASSERT_TRUE(host) << GetParam().device;
    EXPECT_EQ(*host, std::string("/tmp/devroot") + GetParam().host);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DevicePaths,
    testing::Values(PathCase{"/var/mobile/Library/Preferences/a.plist",
                             "/var/mobile/Library/Preferences/a.plist"},
                    PathCase{"/Library/MobileSubstrate//DynamicLibraries/./x.dylib",
                             "/Library/MobileSubstrate/DynamicLibraries/x.dylib"},
                    PathCase{"/var/mobile/../mobile/x", "/var/mobile/x"}, PathCase{"/", ""},
                    PathCase{"relative/file", "/relative/file"}, PathCase{"/..", nullptr},
                    PathCase{"/var/../../etc/passwd", nullptr}, PathCase{"../x", nullptr},
                    PathCase{"", nullptr}));

TEST(Device, RootFromSettingAndInverse) {
    device::setRoot("/tmp/other-root/");
    EXPECT_EQ(device::root(), "/tmp/other-root");
    EXPECT_EQ(device::devicePath("/tmp/other-root/usr/bin/killall").value_or("?"),
              "/usr/bin/killall");
    EXPECT_FALSE(device::devicePath("/tmp/other-rootx/usr"));
    EXPECT_FALSE(device::devicePath("/usr/bin"));
}

TEST(Device, FileExistsLooksOnlyInsideTheDevice) {
    TempDevice dev;
    dev.write("/Library/MobileSubstrate/DynamicLibraries/Noctis12.dylib", "");
    Ref<NSFileManager> fm = NSFileManager::defaultManager();
    EXPECT_TRUE(fm->fileExistsAtPath(
        NSString::make("/Library/MobileSubstrate/DynamicLibraries/Noctis12.dylib")));
    EXPECT_FALSE(fm->fileExistsAtPath(
        NSString::make("/Library/MobileSubstrate/DynamicLibraries/NoctisXI.dylib")));
    EXPECT_TRUE(std::filesystem::exists("/tmp")) << "the host has it";
    EXPECT_FALSE(fm->fileExistsAtPath(NSString::make("/tmp"))) << "the device does not";
    EXPECT_FALSE(fm->fileExistsAtPath(NSString::make("/../../tmp")));
    EXPECT_FALSE(fm->fileExistsAtPath(nullptr));
}

const char* kPrefs = "/var/mobile/Library/Preferences/com.example.test.plist";

TEST(PropertyListFiles, WriteThenReadEveryType) {
    TempDevice dev;
    std::filesystem::create_directories(dev.host("/var/mobile/Library/Preferences"));
    Ref<NSMutableDictionary> d = NSMutableDictionary::dictionary();
    d->setObject(NSNumber::numberWithBool(true), "enabled");
    d->setObject(NSNumber::numberWithLongLong(-42), "offset");
    d->setObject(NSNumber::numberWithDouble(0.5), "alpha");
    d->setObject(NSString::make("#fdfdfd"), "textColor");
    d->setObject(NSData::make({1, 2, 255}), "blob");
    d->setObject(NSDate::dateWithTimeIntervalSinceReferenceDate(86400), "when");
    d->setObject(NSArray::make({NSString::make("a"), NSNumber::numberWithInt(2)}), "list");
    d->setObject(NSDictionary::make({{NSString::make("k"), NSString::make("v")}}), "nested");
    ASSERT_TRUE(d->writeToFile(NSString::make(kPrefs), true));

    Ref<NSDictionary> back = NSDictionary::dictionaryWithContentsOfFile(NSString::make(kPrefs));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEqual(d));
    auto* enabled = static_cast<NSNumber*>(back->objectForKey("enabled").get());
    EXPECT_EQ(enabled->kind(), NSNumber::Kind::Boolean) << "Booleans stay Booleans";
    EXPECT_NE(dev.read(kPrefs).find("<key>textColor</key>"), std::string::npos) << "XML";
    EXPECT_FALSE(object_isKindOfClass(back, NSMutableDictionary::class_()));
}

TEST(PropertyListFiles, MutableFormGivesAMutableRoot) {
    TempDevice dev;
    dev.write(kPrefs, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>enabled</key><true/></dict></plist>)");
    Ref<NSMutableDictionary> d =
        NSMutableDictionary::dictionaryWithContentsOfFile(NSString::make(kPrefs));
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(object_isKindOfClass(d, NSMutableDictionary::class_()));
    d->setObject(NSString::make("dusk"), "theme");
    EXPECT_EQ(d->count(), 2u);
}

struct BadFile {
    const char* name;
    const char* contents; // nullptr: no file at all
};

class UnreadableDictionaries : public testing::TestWithParam<BadFile> {};

TEST_P(UnreadableDictionaries, GiveNil) {
    TempDevice dev;
    if (GetParam().contents) {
        dev.write(kPrefs, GetParam().contents);
    }
    EXPECT_EQ(NSDictionary::dictionaryWithContentsOfFile(NSString::make(kPrefs)), nullptr);
    EXPECT_EQ(NSMutableDictionary::dictionaryWithContentsOfFile(NSString::make(kPrefs)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableDictionaries,
    testing::Values(BadFile{"missing", nullptr}, BadFile{"empty", ""},
                    BadFile{"garbage", "this is not a property list"},
                    BadFile{"truncated",
                            "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a"},
                    BadFile{"arrayRoot", "<plist version=\"1.0\"><array><true/></array></plist>"},
                    BadFile{"stringRoot", "<plist version=\"1.0\"><string>x</string></plist>"}),
    caseName<BadFile>);

// A file over the 16 MiB cap is refused before it is read, even when it is
// a well-formed dictionary; a large one under it is read.
TEST(PropertyListFiles, FileOverTheSizeCapGivesNil) {
    TempDevice dev;
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    const std::string tail = "<key>enabled</key><true/></dict></plist>";
    dev.write(kPrefs, head + std::string((16 << 20) + 1, ' ') + tail);
    EXPECT_EQ(NSDictionary::dictionaryWithContentsOfFile(NSString::make(kPrefs)), nullptr);
    dev.write(kPrefs, head + std::string(2 << 20, ' ') + tail);
    EXPECT_NE(NSDictionary::dictionaryWithContentsOfFile(NSString::make(kPrefs)), nullptr);
}

TEST(PropertyListFiles, RefusedPathsAndFoldersGiveNil) {
    TempDevice dev;
    std::filesystem::create_directories(dev.host("/var/mobile"));
    EXPECT_EQ(NSDictionary::dictionaryWithContentsOfFile(NSString::make("/var/mobile")), nullptr);
    EXPECT_EQ(NSDictionary::dictionaryWithContentsOfFile(NSString::make("/../x.plist")), nullptr);
    EXPECT_EQ(NSDictionary::dictionaryWithContentsOfFile(nullptr), nullptr);
}

TEST(PropertyListFiles, FailedWritesReportFalseAndKeepTheOldFile) {
    TempDevice dev;
    dev.write(kPrefs, "old");
    Ref<NSMutableDictionary> d = NSMutableDictionary::dictionary();
    d->setObject(NSNumber::numberWithInt(1), NSNumber::numberWithInt(2)); // non-string key
    EXPECT_FALSE(d->writeToFile(NSString::make(kPrefs), true));
    Ref<NSMutableDictionary> odd = NSMutableDictionary::dictionary();
    odd->setObject(NSFileManager::defaultManager(), "manager"); // not a property-list value
    EXPECT_FALSE(odd->writeToFile(NSString::make(kPrefs), true));
    EXPECT_EQ(dev.read(kPrefs), "old");
    Ref<NSMutableDictionary> ok = NSMutableDictionary::dictionary();
    EXPECT_FALSE(ok->writeToFile(NSString::make("/no/such/folder/x.plist"), true));
    EXPECT_FALSE(ok->writeToFile(NSString::make("/../escape.plist"), true));
}

} // namespace
