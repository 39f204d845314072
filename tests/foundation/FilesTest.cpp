// The device's file system, and property-list files read and written as
// Foundation objects.
#include "../support/CaseNames.h"
#include "../support/DevicePaths.h"
#include "../support/TempDevice.h"
#include "foundation/NSData.h"
#include "foundation/NSDate.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSFileManager.h"
#include "foundation/NSNumber.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// Checks how device paths map below a host root, and how dictionaries travel between property-list
// files and Foundation objects. The path tests set the process-wide root themselves and compare
// strings, while the file tests create a TempDevice first and work on files inside it. Most
// content goes to kPrefs, either as raw text through dev.write or through writeToFile, and comes
// back through dictionaryWithContentsOfFile. Refused input shows as nil or false, and where an old
// file must survive a failed write its bytes are read again. Tables of named cases drive the path
// mapping and the unreadable files.
struct PathCase {
    const char* name;
    const char* device;
    const char* host; // relative to the root; nullptr when refused
};

class DevicePaths : public testing::TestWithParam<PathCase> {};

// The root is set in every run because it is shared by the whole process and another test may have
// moved it. The test does not create /tmp/devroot; only the resulting text matters.
TEST_P(DevicePaths, ResolveUnderTheRoot) {
    device::setRoot("/tmp/devroot");
    std::optional<std::string> host = testsupport::hostPath(GetParam().device);
    // A refused path has no host path to compare, so the case ends here.
    if (!GetParam().host) {
        EXPECT_FALSE(host) << GetParam().device << " gave " << host.value_or("");
        return;
    }
    ASSERT_TRUE(host) << GetParam().device;
    // The host column is appended to the root as it stands. For "/" it is empty, so the result is
    // "/tmp/devroot" with no slash at the end.
    EXPECT_EQ(*host, std::string("/tmp/devroot") + GetParam().host);
}

// What counts is whether ".." climbs above the root. "/var/mobile/../mobile/x" never does, but
// "/var/../../etc/passwd" goes one folder down and then two up, and is refused. A relative path is
// taken from the device's "/".
INSTANTIATE_TEST_SUITE_P(
    Table, DevicePaths,
    testing::Values(PathCase{"Plain", "/var/mobile/Library/Preferences/a.plist",
                             "/var/mobile/Library/Preferences/a.plist"},
                    PathCase{"SlashesAndDots",
                             "/Library/MobileSubstrate//DynamicLibraries/./x.dylib",
                             "/Library/MobileSubstrate/DynamicLibraries/x.dylib"},
                    PathCase{"DotDotInside", "/var/mobile/../mobile/x", "/var/mobile/x"},
                    PathCase{"Root", "/", ""},
                    PathCase{"Relative", "relative/file", "/relative/file"},
                    PathCase{"ParentOfRoot", "/..", nullptr},
                    PathCase{"ClimbsOut", "/var/../../etc/passwd", nullptr},
                    PathCase{"RelativeParent", "../x", nullptr}, PathCase{"Empty", "", nullptr}),
    caseName<PathCase>);

TEST(Device, RootFromSettingAndInverse) {
    // The slash at the end is dropped when the root is set, so joining a device path to it gives
    // no double slash.
    device::setRoot("/tmp/other-root/");
    EXPECT_EQ(device::root(), "/tmp/other-root");
    EXPECT_EQ(device::devicePath("/tmp/other-root/usr/bin/killall").value_or("?"),
              "/usr/bin/killall");
    // The text begins with the root, but the next character is "x" and not a slash. A prefix only
    // counts when it ends at a whole path component.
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
    // Without this the next check would prove little: the host must have /tmp for its absence on
    // the device to mean anything.
    EXPECT_TRUE(std::filesystem::exists("/tmp")) << "the host has it";
    EXPECT_FALSE(fm->fileExistsAtPath(NSString::make("/tmp"))) << "the device does not";
    EXPECT_FALSE(fm->fileExistsAtPath(NSString::make("/../../tmp")));
    EXPECT_FALSE(fm->fileExistsAtPath(nullptr));
}

const char* kPrefs = "/var/mobile/Library/Preferences/com.example.test.plist";

TEST(PropertyListFiles, WriteThenReadEveryType) {
    TempDevice dev;
    // writeToFile does not make missing folders, so the parent must be there first.
    std::filesystem::create_directories(dev.host("/var/mobile/Library/Preferences"));
    Ref<NSMutableDictionary> d = NSMutableDictionary::dictionary();
    d->setObject(NSNumber::numberWithBool(true), "enabled");
    d->setObject(NSNumber::numberWithLongLong(-42), "offset");
    d->setObject(NSNumber::numberWithDouble(0.5), "alpha");
    d->setObject(NSString::make("#fdfdfd"), "textColor");
    d->setObject(NSData::make({1, 2, 255}), "blob");
    // 86400 seconds after the reference date is 2001-01-02T00:00:00Z. A whole number of seconds
    // survives XML, whose dates carry no fractions.
    d->setObject(NSDate::dateWithTimeIntervalSinceReferenceDate(86400), "when");
    d->setObject(NSArray::make({NSString::make("a"), NSNumber::numberWithInt(2)}), "list");
    d->setObject(NSDictionary::make({{NSString::make("k"), NSString::make("v")}}), "nested");
    ASSERT_TRUE(d->writeToFile(NSString::make(kPrefs), true));

    Ref<NSDictionary> back = NSDictionary::dictionaryWithContentsOfFile(NSString::make(kPrefs));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEqual(d));
    // The kind is checked separately because equality between numbers need not tell true from 1.
    auto* enabled = static_cast<NSNumber*>(back->objectForKey("enabled").get());
    EXPECT_EQ(enabled->kind(), NSNumber::Kind::Boolean) << "Booleans stay Booleans";
    EXPECT_NE(dev.read(kPrefs).find("<key>textColor</key>"), std::string::npos) << "XML";
    // Asking the immutable class must give an immutable root, even though a mutable dictionary was
    // written.
    EXPECT_FALSE(object_isKindOfClass(back, NSMutableDictionary::class_()));
}

// Values at the edges of both encodings' ranges, which a preference file may
// hold, come through Foundation and back unchanged.
TEST(PropertyListFiles, EdgeValuesReadAndWriteBack) {
    TempDevice dev;
    const std::string blob(2 << 20, 'A'); // base64 of 1.5 MiB of 0x00 0x10 0x83
    dev.write(kPrefs, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                      "<key>big</key><integer>18446744073709551615</integer>"
                      "<key>later</key><date>2100-01-01T00:00:00Z</date>"
                      "<key>early</key><date>0001-01-01T00:00:00Z</date>"
                      "<key>zero</key><real>-0.0</real>"
                      "<key>blob</key><data>" +
                          blob + "</data></dict></plist>");
    Ref<NSDictionary> d = NSDictionary::dictionaryWithContentsOfFile(NSString::make(kPrefs));
    ASSERT_NE(d, nullptr);
    auto* big = static_cast<NSNumber*>(d->objectForKey("big").get());
    // The value is 2^64 - 1, which no signed 64-bit integer can hold, so it must be kept as
    // unsigned.
    EXPECT_EQ(big->unsignedLongLongValue(), ULLONG_MAX);
    auto* later = static_cast<NSDate*>(d->objectForKey("later").get());
    // From 2001 to 2100 there are 99 years with 24 leap days: 36159 days of 86400 seconds.
    EXPECT_EQ(later->timeIntervalSinceReferenceDate(), 3124137600.0);
    auto* early = static_cast<NSDate*>(d->objectForKey("early").get());
    // Year 1 lies 2000 Gregorian years before 2001, which is five cycles of 146097 days, or 730485
    // days of 86400 seconds.
    EXPECT_EQ(early->timeIntervalSinceReferenceDate(), -63113904000.0);
    auto* zero = static_cast<NSNumber*>(d->objectForKey("zero").get());
    // -0.0 compares equal to 0.0, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit(zero->doubleValue()));
    // Four base64 characters give three bytes: 2097152 characters become 1572864 bytes, with no
    // padding.
    EXPECT_EQ(static_cast<NSData*>(d->objectForKey("blob").get())->length(), blob.size() / 4 * 3);

    // This replaces the input file, so the text searched below is the writer's own. The zero shows
    // it: "-0.0" was read and "-0" is written.
    ASSERT_TRUE(d->writeToFile(NSString::make(kPrefs), true));
    const std::string written = dev.read(kPrefs);
    EXPECT_NE(written.find("<integer>18446744073709551615</integer>"), std::string::npos);
    EXPECT_NE(written.find("<date>2100-01-01T00:00:00Z</date>"), std::string::npos);
    EXPECT_NE(written.find("<date>0001-01-01T00:00:00Z</date>"), std::string::npos);
    EXPECT_NE(written.find("<real>-0</real>"), std::string::npos);
    Ref<NSDictionary> back = NSDictionary::dictionaryWithContentsOfFile(NSString::make(kPrefs));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEqual(d));
}

// A hundred thousand Booleans are the two shared objects, not a hundred
// thousand new ones.
TEST(PropertyListFiles, BooleansAreShared) {
    TempDevice dev;
    std::string flags;
    for (int i = 0; i < 100000; ++i) {
        // Even positions are false and odd ones true; the count below relies on the same parity.
        flags += i % 2 ? "<true/>" : "<false/>";
    }
    dev.write(kPrefs, "<plist><dict><key>flags</key><array>" + flags + "</array></dict></plist>");
    Ref<NSDictionary> d = NSDictionary::dictionaryWithContentsOfFile(NSString::make(kPrefs));
    ASSERT_NE(d, nullptr);
    auto* array = static_cast<NSArray*>(d->objectForKey("flags").get());
    ASSERT_EQ(array->count(), 100000u);
    size_t shared = 0;
    for (size_t i = 0; i < array->elements().size(); ++i) {
        const bool value = i % 2 != 0;
        // Pointers are compared, not values, since separate but equal objects would pass an
        // equality check.
        shared += array->elements()[i].get() == NSNumber::numberWithBool(value).get() ? 1 : 0;
    }
    EXPECT_EQ(shared, 100000u);
}

// A binary file may hold a lone surrogate: Foundation keeps it. XML cannot
// carry one, so writing such a dictionary fails and leaves the file as it was.
TEST(PropertyListFiles, LoneSurrogateIsKeptButNotWrittenAsXml) {
    TempDevice dev;
    // {"k": "a" U+D800}: a dictionary, its key, the UTF-16 string, offsets
    // and the trailer.
    const std::string binary("bplist00"
                             "\xd1\x01\x02"
                             "\x51k"
                             "\x62\x00\x61\xd8\x00"
                             "\x08\x0b\x0d"
                             "\x00\x00\x00\x00\x00\x00\x01\x01"
                             "\x00\x00\x00\x00\x00\x00\x00\x03"
                             "\x00\x00\x00\x00\x00\x00\x00\x00"
                             "\x00\x00\x00\x00\x00\x00\x00\x12",
                             53);
    // The length was given explicitly above because the data holds NUL bytes, where a plain C
    // string would end.
    dev.write(kPrefs, binary);
    Ref<NSDictionary> d = NSDictionary::dictionaryWithContentsOfFile(NSString::make(kPrefs));
    ASSERT_NE(d, nullptr);
    auto* text = static_cast<NSString*>(d->objectForKey("k").get());
    ASSERT_NE(text, nullptr);
    // Length counts UTF-16 units, so the letter and the lone surrogate make two.
    EXPECT_EQ(text->length(), 2u);
    EXPECT_EQ(utf16Text(text->text()), std::u16string(u"a\xD800"));
    EXPECT_FALSE(d->writeToFile(NSString::make(kPrefs), true));
    EXPECT_EQ(dev.read(kPrefs), binary);
}

// Nothing in the conversion recurses; a container that holds itself meets
// the depth limit and is refused rather than overflowing the stack.
TEST(PropertyListFiles, SelfContainingArrayIsRefused) {
    TempDevice dev;
    // With the folder in place, the failed write can only be due to the array and not to a missing
    // parent.
    std::filesystem::create_directories(dev.host("/var/mobile/Library/Preferences"));
    Ref<NSMutableArray> loop = NSMutableArray::array();
    loop->addObject(loop);
    Ref<NSMutableDictionary> d = NSMutableDictionary::dictionary();
    d->setObject(loop, "loop");
    EXPECT_FALSE(d->writeToFile(NSString::make(kPrefs), true));
    loop->removeObjectAtIndex(0); // breaks the cycle so that both are freed
}

TEST(PropertyListFiles, MutableFormGivesAMutableRoot) {
    TempDevice dev;
    dev.write(kPrefs, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>enabled</key><true/></dict></plist>)");
    Ref<NSMutableDictionary> d =
        NSMutableDictionary::dictionaryWithContentsOfFile(NSString::make(kPrefs));
    ASSERT_NE(d, nullptr);
    // The pointer's static type proves nothing about the object, so its runtime class is checked
    // before it is changed.
    ASSERT_TRUE(object_isKindOfClass(d, NSMutableDictionary::class_()));
    d->setObject(NSString::make("dusk"), "theme");
    EXPECT_EQ(d->count(), 2u);
}

struct BadFile {
    const char* name;
    const char* contents; // nullptr: no file at all
};

class UnreadableDictionaries : public testing::TestWithParam<BadFile> {};

// Both classes are asked, as each has its own reading function, and neither may answer with an
// empty or partial dictionary.
TEST_P(UnreadableDictionaries, GiveNil) {
    TempDevice dev;
    if (GetParam().contents) {
        dev.write(kPrefs, GetParam().contents);
    }
    EXPECT_EQ(NSDictionary::dictionaryWithContentsOfFile(NSString::make(kPrefs)), nullptr);
    EXPECT_EQ(NSMutableDictionary::dictionaryWithContentsOfFile(NSString::make(kPrefs)), nullptr);
}

// The first four rows have no file or one that does not parse. The last two are well formed, but
// their root is not a dictionary.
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
    // The spaces alone are 16777217 bytes, one over the cap. Blank space between elements is
    // legal, so only size separates this file from the one read below.
    dev.write(kPrefs, head + std::string((16 << 20) + 1, ' ') + tail);
    EXPECT_EQ(NSDictionary::dictionaryWithContentsOfFile(NSString::make(kPrefs)), nullptr);
    dev.write(kPrefs, head + std::string(2 << 20, ' ') + tail);
    EXPECT_NE(NSDictionary::dictionaryWithContentsOfFile(NSString::make(kPrefs)), nullptr);
}

TEST(PropertyListFiles, RefusedPathsAndFoldersGiveNil) {
    TempDevice dev;
    std::filesystem::create_directories(dev.host("/var/mobile"));
    // A folder exists at this path but has no contents to read as a file.
    EXPECT_EQ(NSDictionary::dictionaryWithContentsOfFile(NSString::make("/var/mobile")), nullptr);
    EXPECT_EQ(NSDictionary::dictionaryWithContentsOfFile(NSString::make("/../x.plist")), nullptr);
    EXPECT_EQ(NSDictionary::dictionaryWithContentsOfFile(nullptr), nullptr);
}

TEST(PropertyListFiles, FailedWritesReportFalseAndKeepTheOldFile) {
    TempDevice dev;
    dev.write(kPrefs, "old");
    Ref<NSMutableDictionary> d = NSMutableDictionary::dictionary();
    // Any object may be a key in memory; the refusal comes only when the dictionary is written.
    d->setObject(NSNumber::numberWithInt(1), NSNumber::numberWithInt(2)); // non-string key
    EXPECT_FALSE(d->writeToFile(NSString::make(kPrefs), true));
    Ref<NSMutableDictionary> odd = NSMutableDictionary::dictionary();
    odd->setObject(NSFileManager::defaultManager(), "manager"); // not a property-list value
    EXPECT_FALSE(odd->writeToFile(NSString::make(kPrefs), true));
    EXPECT_EQ(dev.read(kPrefs), "old");
    Ref<NSMutableDictionary> ok = NSMutableDictionary::dictionary();
    // An empty dictionary can be written, so these two failures come from the paths: a missing
    // parent folder, then a climb above the root.
    EXPECT_FALSE(ok->writeToFile(NSString::make("/no/such/folder/x.plist"), true));
    EXPECT_FALSE(ok->writeToFile(NSString::make("/../escape.plist"), true));
}

} // namespace
