// The framework's per-domain store: what a read finds, what a write keeps,
// and what it refuses or sets aside. plistlib reads every file written.
#include "../support/CaseNames.h"
#include "FileCases.h"
#include "Oracle.h"
#include "foundation/AtomicWrite.h"
#include "foundation/NSNumber.h"
#include "preferences/PSPreferenceStore.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using prefstest::anyLineHas;
using prefstest::DomainCase;
using prefstest::kRefused;
using prefstest::kUnreadable;
using prefstest::plistlibReads;
using prefstest::UnreadableCase;
using prefstest::xmlPlist;
using testsupport::caseName;
using testsupport::PrintTo;

// Each test puts bytes into a temporary device folder, calls the store, and judges the outcome
// from outside it: through plistlib for files the store wrote, byte for byte for files it must
// leave alone or set aside, and through the captured log for what it reports. The plain cases and
// the parameterised suites share one fixture, and those suites take their inputs from tables of
// broken files and refused domains. Writes in these tests go through setValue, which has to read
// the existing file before it can keep, compare or set aside what is there.
constexpr const char* kDomain = "com.example.panes";
constexpr const char* kFile = "/var/mobile/Library/Preferences/com.example.panes.plist";

class PreferenceStore : public testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the device folder exists before
    // the store is made and outlives it. The store is given no device here, yet it must work on
    // the files that device_ shows.
    TempDevice device_;
    testsupport::NSLogCapture log_;
    preferences::PSPreferenceStore store_;
};

TEST_F(PreferenceStore, AMissingFileOrEntryReadsAsNil) {
    // Nil has two causes, checked in turn: first the device has no file at all, then the file is
    // there but lacks the key.
    EXPECT_EQ(store_.value(kDomain, "enabled"), nullptr);
    device_.write(kFile, xmlPlist("<dict><key>theme</key><string>oled</string></dict>"));
    EXPECT_EQ(store_.value(kDomain, "enabled"), nullptr);
}

// A store made for another device reads and writes that device's files only.
TEST(PreferenceStoreOfADevice, ReadsAndWritesThatDeviceOnly) {
    const TempDevice other;
    other.write(kFile, xmlPlist("<dict><key>theme</key><string>midnight</string></dict>"));
    const TempDevice current;
    // The store is handed the root of `other` while a second, empty device exists. A store that
    // went to `current` instead would find no theme here and would leave a file behind that the
    // last check catches.
    const preferences::PSPreferenceStore store{device::DeviceFs(other.root())};
    Ref<NSString> theme = objc_cast<NSString>(store.value(kDomain, "theme"));
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->text(), "midnight");
    ASSERT_TRUE(store.setValue(kDomain, "enabled", NSNumber::numberWithBool(true).get()));
    EXPECT_EQ(plistlibReads(other, kFile), R"({"enabled": true, "theme": "midnight"})");
    EXPECT_FALSE(std::filesystem::exists(current.host(kFile)));
}

// False must come back as a number object holding false, not as nil, or a caller could not tell a
// switch turned off from one never set.
TEST_F(PreferenceStore, AStoredFalseIsAValue) {
    device_.write(kFile, xmlPlist("<dict><key>enabled</key><false/></dict>"));
    Ref<NSNumber> v = objc_cast<NSNumber>(store_.value(kDomain, "enabled"));
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->boolValue());
}

// The device starts out bare, so the write has to create the path itself. The empty log shows that
// a missing file counts as a normal start and not as an unreadable one.
TEST_F(PreferenceStore, AFirstWriteMakesTheFolderAndAFileOfOneEntry) {
    ASSERT_TRUE(store_.setValue(kDomain, "enabled", NSNumber::numberWithBool(false).get()));
    EXPECT_EQ(plistlibReads(device_, kFile), R"({"enabled": false})");
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(PreferenceStore, AWriteKeepsEveryOtherEntry) {
    // One entry of each further kind stands beside the changed string, so a rewrite that dropped
    // or converted a type would show. The oracle's keys come out in alphabetical order, not file
    // order: theme is first here and next to last in the expected text.
    device_.write(kFile, xmlPlist("<dict><key>theme</key><string>midnight</string>"
                                  "<key>count</key><integer>-7</integer>"
                                  "<key>ratio</key><real>0.25</real>"
                                  "<key>blob</key><data>AAEC</data>"
                                  "<key>when</key><date>2020-01-02T03:04:05Z</date>"
                                  "<key>nested</key><dict><key>a</key><array><true/></array></dict>"
                                  "</dict>"));
    ASSERT_TRUE(store_.setValue(kDomain, "theme", NSString::make("oled").get()));
    EXPECT_EQ(plistlibReads(device_, kFile),
              R"({"blob": {"data": "AAEC"}, "count": -7, "nested": {"a": [true]}, )"
              R"("ratio": 0.25, "theme": "oled", "when": {"date": "2020-01-02T03:04:05"}})");
}

// Two entries are stored so that the file still has content after the removal, which shows that
// only the named key goes.
TEST_F(PreferenceStore, ANilValueRemovesTheEntry) {
    ASSERT_TRUE(store_.setValue(kDomain, "a", NSNumber::numberWithBool(true).get()));
    ASSERT_TRUE(store_.setValue(kDomain, "b", NSNumber::numberWithBool(true).get()));
    ASSERT_TRUE(store_.setValue(kDomain, "a", nullptr));
    EXPECT_EQ(plistlibReads(device_, kFile), R"({"b": true})");
}

// A change to the value the file holds already leaves the file as it is
// (its own layout kept); a value of another property-list type is a change.
TEST_F(PreferenceStore, StoringTheValueThereAlreadyWritesNothing) {
    // The line break, the tab and the blank between key and value are there on purpose: a rewrite
    // would hardly reproduce them, so equal bytes mean the file was not written again.
    const std::string before = xmlPlist("<dict>\n\t<key>enabled</key> <true/>"
                                        "<key>theme</key><string>oled</string></dict>");
    device_.write(kFile, before);
    EXPECT_TRUE(store_.setValue(kDomain, "enabled", NSNumber::numberWithBool(true).get()));
    EXPECT_TRUE(store_.setValue(kDomain, "theme", NSString::make("oled").get()));
    // Removing a key that is not there is also no change, and it still counts as success.
    EXPECT_TRUE(store_.setValue(kDomain, "missing", nullptr));
    EXPECT_EQ(device_.read(kFile), before);

    // Integer 1 and boolean true are equal as plain numbers, but the stored type differs, so this
    // call must rewrite the file and turn true into 1.
    EXPECT_TRUE(store_.setValue(kDomain, "enabled", NSNumber::numberWithInt(1).get()));
    EXPECT_EQ(plistlibReads(device_, kFile), R"({"enabled": 1, "theme": "oled"})");
}

TEST_F(PreferenceStore, AFailedWriteIsLoggedAndLeavesTheFile) {
    const std::string before = xmlPlist("<dict><key>enabled</key><true/></dict>");
    device_.write(kFile, before);
    // The hook returns false for the Write step alone, which makes that step fail while the others
    // go ahead. It is set through a free function and not on the store, so it must be cleared
    // again or writes in later tests would fail too.
    files::setWriteStepHook([](files::WriteStep step) { return step != files::WriteStep::Write; });
    const bool written = store_.setValue(kDomain, "enabled", NSNumber::numberWithBool(false).get());
    files::setWriteStepHook(nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(device_.read(kFile), before);
    EXPECT_TRUE(anyLineHas(log_, "writing " + std::string(kFile) + " failed"));
}

// --- Files that exist but cannot be read -------------------------------------

class UnreadableFile : public PreferenceStore,
                       public testing::WithParamInterface<UnreadableCase> {};

// The old bytes must survive unchanged under the new name, and the fresh file holds just the entry
// being set: nothing is salvaged from the broken one.
TEST_P(UnreadableFile, IsKeptAsideBeforeTheNewFileIsWritten) {
    device_.write(kFile, GetParam().bytes);
    ASSERT_TRUE(store_.setValue(kDomain, "enabled", NSNumber::numberWithBool(true).get()));
    EXPECT_EQ(device_.read(std::string(kFile) + ".unreadable"), GetParam().bytes);
    EXPECT_EQ(plistlibReads(device_, kFile), R"({"enabled": true})");
    EXPECT_TRUE(anyLineHas(log_, "kept as " + std::string(kFile) + ".unreadable"));
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableFile, testing::ValuesIn(kUnreadable),
                         caseName<UnreadableCase>);

// A file that holds the value already but cannot be read as a whole is no
// file to leave as it is: it is kept aside like any unreadable file.
const UnreadableCase kUnreadableAfterTheEntry[] = {
    {"BadIntegerAfter",
     xmlPlist("<dict><key>enabled</key><true/><key>count</key><integer>x</integer></dict>")},
    {"KeyWithoutValueAfter",
     xmlPlist("<dict><key>enabled</key><true/><key>count</key><key>b</key><true/></dict>")},
    {"CutShortAfter", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>enabled</key>"
                      "<true/>"},
};

// A class of its own gives these cases a separate suite, so each table runs only with the test
// written for it.
class UnreadableAfterTheEntry : public UnreadableFile {};

// A lookup that stopped at the enabled key would find true, see nothing to change and return
// early. The store must therefore read the file to its end before it compares values.
TEST_P(UnreadableAfterTheEntry, IsKeptAsideThoughTheEntryHoldsTheValue) {
    device_.write(kFile, GetParam().bytes);
    ASSERT_TRUE(store_.setValue(kDomain, "enabled", NSNumber::numberWithBool(true).get()));
    EXPECT_EQ(device_.read(std::string(kFile) + ".unreadable"), GetParam().bytes);
    EXPECT_EQ(plistlibReads(device_, kFile), R"({"enabled": true})");
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableAfterTheEntry,
                         testing::ValuesIn(kUnreadableAfterTheEntry), caseName<UnreadableCase>);

// The first write leaves a good file, which the test then replaces with broken bytes again. The
// numbering starts at 2: the plain suffix counts as the first name, and the copy already there
// must not be overwritten.
TEST_F(PreferenceStore, ASecondUnreadableFileTakesTheNextName) {
    device_.write(kFile, "first");
    ASSERT_TRUE(store_.setValue(kDomain, "k", NSNumber::numberWithInt(1).get()));
    device_.write(kFile, "second");
    ASSERT_TRUE(store_.setValue(kDomain, "k", NSNumber::numberWithInt(2).get()));
    EXPECT_EQ(device_.read(std::string(kFile) + ".unreadable"), "first");
    EXPECT_EQ(device_.read(std::string(kFile) + ".unreadable-2"), "second");
    EXPECT_EQ(plistlibReads(device_, kFile), R"({"k": 2})");
}

TEST_F(PreferenceStore, AnUnreadableFileWithNoNameLeftIsNotOverwritten) {
    device_.write(kFile, "keep me");
    device_.write(std::string(kFile) + ".unreadable", "taken");
    // The plain suffix and the numbers 2 to 64 make 64 names, all taken. With nowhere to put the
    // old bytes the store has to refuse the write, since going on would destroy them.
    for (int n = 2; n <= 64; ++n) {
        device_.write(std::string(kFile) + ".unreadable-" + std::to_string(n), "taken");
    }
    EXPECT_FALSE(store_.setValue(kDomain, "k", NSNumber::numberWithInt(1).get()));
    EXPECT_EQ(device_.read(kFile), "keep me");
    EXPECT_TRUE(anyLineHas(log_, "left as it is"));
}

// --- Domains that name no file of the Preferences folder ---------------------

class RefusedDomain : public PreferenceStore, public testing::WithParamInterface<DomainCase> {};

// Every way in must turn the domain down: the path lookup, the write, the read of one value and
// the read of all entries. The write is tried before the folder is checked, so a directory created
// ahead of the refusal would show up.
TEST_P(RefusedDomain, IsNeitherReadNorWritten) {
    const std::string& domain = GetParam().domain;
    EXPECT_EQ(preferences::preferenceFilePath(domain), std::nullopt);
    EXPECT_FALSE(store_.setValue(domain, "k", NSNumber::numberWithInt(1).get()));
    EXPECT_EQ(store_.value(domain, "k"), nullptr);
    EXPECT_EQ(store_.entries(domain), nullptr);
    EXPECT_TRUE(anyLineHas(log_, "refused the domain"));
    // Nothing at all was made on the device.
    EXPECT_TRUE(std::filesystem::is_empty(device_.root()));
}

INSTANTIATE_TEST_SUITE_P(Domains, RefusedDomain, testing::ValuesIn(kRefused), caseName<DomainCase>);

TEST(PreferenceFilePath, APlainDomainNamesItsFileInThePreferencesFolder) {
    EXPECT_EQ(preferences::preferenceFilePath("com.larkspan.nyxtonesettings"),
              "/var/mobile/Library/Preferences/com.larkspan.nyxtonesettings.plist");
}

} // namespace
