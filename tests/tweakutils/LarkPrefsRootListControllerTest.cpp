// LarkPrefsRootListController against the pane list of fixtures/Lark.bundle:
// its specifiers, values read from and written to the domain's file (read
// back with Python's plistlib), the order of file, notification and
// inherited call, and the support mail and social links opened on the
// device's installed apps.
#include "tweakutils/LarkPrefsRootListController.h"

#include "../preferences/FileCases.h"
#include "../preferences/Oracle.h"
#include "../support/CaseNames.h"
#include "foundation/AtomicWrite.h"
#include "foundation/InstalledApps.h"
#include "foundation/NSNumber.h"
#include "foundation/NSURL.h"
#include "host/install/Install.h"
#include "objc/Class.h"

// After NSNumber.h, whose kind named Boolean would shadow CFBase's type.
#include "corefoundation/CFNotificationCenter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using prefstest::anyLineHas;
using prefstest::DomainCase;
using prefstest::kRefused;
using prefstest::kUnreadable;
using prefstest::plistlibReads;
using prefstest::UnreadableCase;
using prefstest::xmlPlist;
using testsupport::caseName;
using testsupport::PrintTo;

constexpr const char* kBundle = "/Library/PreferenceBundles/Lark.bundle";
constexpr const char* kFolder = "/var/mobile/Library/Preferences";
constexpr const char* kFile = "/var/mobile/Library/Preferences/com.example.lark.plist";

// A value as short text: nil, true, false, a number or a quoted string.
std::string shown(objc_object* value) {
    if (!value) {
        return "nil";
    }
    if (NSNumber* n = objc_cast<NSNumber>(value)) {
        return n->kind() == NSNumber::Kind::Boolean ? (n->boolValue() ? "true" : "false")
                                                    : std::to_string(n->longLongValue());
    }
    if (NSString* s = objc_cast<NSString>(value)) {
        return "\"" + s->text() + "\"";
    }
    return "(other)";
}

// What happened during a change, in order: each notification observed and
// each call of the inherited setPreferenceValue:specifier: or
// readPreferenceValue:, with what the domain's file held for "enabled" at
// that moment.
std::vector<std::string> journal;

std::string enabledInFile() {
    Ref<NSDictionary> now = NSDictionary::dictionaryWithContentsOfFile(NSString::make(kFile).get());
    return now ? shown(now->objectForKey("enabled").get()) : "no dictionary";
}

void observed(CFNotificationCenterRef, void*, CFStringRef name, const void*, CFDictionaryRef) {
    journal.push_back("notified " + NSStringFromCFString(name)->text() + ", file " +
                      enabledInFile());
}

// The framework's own methods, wrapped to be journalled while a test runs.
using SetImp = void (*)(PSListController*, SEL, objc_object*, PSSpecifier*);
using ReadImp = Ref<objc_object> (*)(PSListController*, SEL, PSSpecifier*);
SetImp inheritedSet = nullptr;
ReadImp inheritedRead = nullptr;

void journalledSet(PSListController* self, SEL cmd, objc_object* value, PSSpecifier* s) {
    journal.push_back("inherited set " + shown(value) + ", file " + enabledInFile());
    inheritedSet(self, cmd, value, s);
}
Ref<objc_object> journalledRead(PSListController* self, SEL cmd, PSSpecifier* s) {
    journal.push_back("inherited read");
    return inheritedRead(self, cmd, s);
}

template <class F>
F swapImplementation(const char* selector, F replacement) {
    Method m = class_getOwnMethod(PSListController::class_(), sel_registerName(selector));
    return reinterpret_cast<F>(method_setImplementation(m, reinterpret_cast<IMP>(replacement)));
}

class LarkPane : public testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        fs::create_directories(device_.host("/Library/PreferenceBundles"));
        fs::copy(NYX_LARK_FIXTURE, device_.host(kBundle), fs::copy_options::recursive);
        fs::create_directories(device_.host(kFolder));
        pane_ = objc_new<LarkPrefsRootListController>(LarkPrefsRootListController::class_());
        pane_->setBundle(NSBundle::bundleWithPath(NSString::make(kBundle).get()).get());
        inheritedSet = swapImplementation("setPreferenceValue:specifier:", &journalledSet);
        inheritedRead = swapImplementation("readPreferenceValue:", &journalledRead);
        CFNotificationCenterAddObserver(CFNotificationCenterGetDarwinNotifyCenter(), this,
                                        &observed, CFSTR("com.example.lark.changed"), nullptr,
                                        CFNotificationSuspensionBehaviorDeliverImmediately);
    }
    void TearDown() override {
        CFNotificationCenterRemoveEveryObserver(CFNotificationCenterGetDarwinNotifyCenter(), this);
        swapImplementation("setPreferenceValue:specifier:", inheritedSet);
        swapImplementation("readPreferenceValue:", inheritedRead);
    }

    Ref<PSSpecifier> named(const char* name) {
        Ref<NSArray> all = pane_->specifiers();
        for (unsigned long i = 0; all && i < all->count(); ++i) {
            Ref<PSSpecifier> s = objc_cast<PSSpecifier>(all->objectAtIndex(i));
            if (s->name() && s->name()->text() == name) {
                return s;
            }
        }
        ADD_FAILURE() << "no specifier named " << name;
        return nullptr;
    }

    // Sets through the specifier as its cell does (its setter to its target).
    void set(const char* name, objc_object* value) {
        PSSpecifierSetValue(named(name).get(), value);
    }
    std::string read(const char* name) { return shown(PSSpecifierValue(named(name).get()).get()); }

    TempDevice device_;
    testsupport::NSLogCapture log_;
    Ref<LarkPrefsRootListController> pane_;
};

Ref<NSNumber> boolean(bool v) {
    return NSNumber::numberWithBool(v);
}

// --- Specifiers -----------------------------------------------------------------

TEST_F(LarkPane, LoadsRootOnceAndKeepsItInTheInheritedStorage) {
    Ref<NSArray> first = pane_->specifiers();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->count(), 10u);
    EXPECT_EQ(pane_->specifiersStorage(), first.get());
    EXPECT_EQ(named("Enabled")->target().get(), pane_.get());

    // A changed pane list is not read again while the storage holds an array.
    device_.write(std::string(kBundle) + "/Root.plist",
                  xmlPlist("<dict><key>items</key><array><dict><key>cell</key>"
                           "<string>PSGroupCell</string></dict></array></dict>"));
    EXPECT_EQ(pane_->specifiers().get(), first.get());
    EXPECT_EQ(first->count(), 10u);

    // Emptied, the storage is filled again from the list as it is now.
    pane_->reloadSpecifiers();
    Ref<NSArray> again = pane_->specifiers();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again.get(), first.get());
    EXPECT_EQ(again->count(), 1u);
}

// Defined by name from the start, as a loaded bundle's classes are, so that a
// pane list or a bundle's principal class can name it.
TEST(LarkPrefsRootListControllerClass, IsAPaneOfItsOwnDeclaringNoFields) {
    Class cls = objc_getClass("LarkPrefsRootListController");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls, LarkPrefsRootListController::class_());
    EXPECT_EQ(class_getSuperclass(cls), PSListController::class_());
    EXPECT_EQ(sizeof(LarkPrefsRootListController), sizeof(PSListController));
    for (const char* selector :
         {"specifiers", "readPreferenceValue:", "setPreferenceValue:specifier:", "respring",
          "openEmail", "openTwitter"}) {
        EXPECT_NE(class_getOwnMethod(cls, sel_registerName(selector)), nullptr) << selector;
    }
    EXPECT_EQ(class_getOwnMethod(cls, sel_registerName("viewDidLoad")), nullptr);
}

TEST_F(LarkPane, AMissingRootGivesAnEmptyListThatIsKept) {
    fs::remove(device_.host(std::string(kBundle) + "/Root.plist"));
    Ref<NSArray> first = pane_->specifiers();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->count(), 0u);
    EXPECT_EQ(pane_->specifiers().get(), first.get());
}

// --- Reading --------------------------------------------------------------------

struct ReadCase {
    const char* name;
    const char* file; // the file's bytes; nullptr for no file
    const char* specifier;
    const char* shown;
};

const ReadCase kReads[] = {
    {"StoredTrue", "<dict><key>enabled</key><true/></dict>", "Enabled", "true"},
    {"StoredFalseIsNotTheDefault", "<dict><key>enabled</key><false/></dict>", "Enabled", "false"},
    {"StoredOfAnotherTypeAsItIs", "<dict><key>enabled</key><integer>0</integer></dict>", "Enabled",
     "0"},
    {"AbsentKeyGivesTheDefault", "<dict><key>name</key><string>x</string></dict>", "Enabled",
     "true"},
    {"NoFileGivesTheDefault", nullptr, "Enabled", "true"},
    {"UnreadableFileGivesTheDefault", "enabled = NO", "Enabled", "true"},
    {"RootNotADictionaryGivesTheDefault", "<array><false/></array>", "Enabled", "true"},
    {"StoredString", "<dict><key>name</key><string>Lark</string></dict>", "Name", "\"Lark\""},
    {"NoKeyGivesTheDefault", "<dict><key>enabled</key><true/></dict>", "No Key", "false"},
    {"NoDomainGivesTheDefault", "<dict><key>name</key><string>Lark</string></dict>", "No Domain",
     "\"fallback\""},
    {"NoEntryAndNoDefaultGivesNil", "<dict/>", "No Default", "nil"},
};

class Reading : public LarkPane, public testing::WithParamInterface<ReadCase> {};

// Every read goes to the file; the framework's own reading is not consulted.
TEST_P(Reading, AnswersFromTheFileElseTheDefault) {
    if (GetParam().file) {
        const std::string body = GetParam().file;
        device_.write(kFile, body.starts_with("<") ? xmlPlist(body) : body);
    }
    EXPECT_EQ(read(GetParam().specifier), GetParam().shown);
    EXPECT_EQ(journal, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Files, Reading, testing::ValuesIn(kReads), caseName<ReadCase>);

TEST_F(LarkPane, ReadsTheFileAfreshEachTime) {
    device_.write(kFile, xmlPlist("<dict><key>enabled</key><true/></dict>"));
    EXPECT_EQ(read("Enabled"), "true");
    device_.write(kFile, xmlPlist("<dict><key>enabled</key><false/></dict>"));
    EXPECT_EQ(read("Enabled"), "false");
}

// --- Writing --------------------------------------------------------------------

TEST_F(LarkPane, AFirstWriteMakesAFileOfExactlyThatEntry) {
    set("Enabled", boolean(false).get());
    EXPECT_EQ(plistlibReads(device_, kFile), R"({"enabled": false})");
    EXPECT_EQ(read("Enabled"), "false");
    EXPECT_TRUE(log_.lines().empty()) << log_.lines().front();
}

// A device that has no Preferences folder yet gets one with the first file.
TEST_F(LarkPane, AFirstWriteMakesThePreferencesFolder) {
    fs::remove_all(device_.host("/var"));
    set("Name", NSString::make("Lark").get());
    EXPECT_EQ(plistlibReads(device_, kFile), R"({"name": "Lark"})");
}

TEST_F(LarkPane, AWriteKeepsEveryOtherEntry) {
    device_.write(kFile, xmlPlist("<dict><key>theme</key><string>midnight</string>"
                                  "<key>count</key><integer>-7</integer>"
                                  "<key>ratio</key><real>0.25</real>"
                                  "<key>blob</key><data>AAEC</data>"
                                  "<key>when</key><date>2020-01-02T03:04:05Z</date>"
                                  "<key>nested</key><dict><key>a</key><array><true/></array></dict>"
                                  "<key>enabled</key><true/></dict>"));
    set("Enabled", boolean(false).get());
    EXPECT_EQ(plistlibReads(device_, kFile),
              R"({"blob": {"data": "AAEC"}, "count": -7, "enabled": false, "nested": {"a": )"
              R"([true]}, "ratio": 0.25, "theme": "midnight", "when": {"date": )"
              R"("2020-01-02T03:04:05"}})");
}

// The file is written before the notification is posted, and the inherited
// method runs last: an observer finds the new value already in the file.
TEST_F(LarkPane, WritesTheFileThenPostsThenPassesTheChangeOn) {
    device_.write(kFile, xmlPlist("<dict><key>enabled</key><true/></dict>"));
    set("Enabled", boolean(false).get());
    const std::vector<std::string> expected = {"notified com.example.lark.changed, file false",
                                               "inherited set false, file false"};
    EXPECT_EQ(journal, expected);
}

// Without "PostNotification" nothing is posted; the file is written and the
// change passed on all the same.
TEST_F(LarkPane, PostsNothingWithoutAPostNotification) {
    set("Name", NSString::make("Lark").get());
    EXPECT_EQ(journal, std::vector<std::string>{"inherited set \"Lark\", file nil"});
    EXPECT_EQ(plistlibReads(device_, kFile), R"({"name": "Lark"})");
}

// A specifier without "key" leaves the file alone; one without "defaults"
// names no file at all. Both still post and pass the change on.
TEST_F(LarkPane, WithoutAKeyOrADomainNothingIsWrittenButTheFlowStays) {
    const std::string before = xmlPlist("<dict><key>enabled</key><true/></dict>");
    device_.write(kFile, before);
    set("No Key", boolean(true).get());
    set("No Domain", NSString::make("Lark").get());
    EXPECT_EQ(device_.read(kFile), before);
    const std::vector<std::string> expected = {
        "notified com.example.lark.changed, file true", "inherited set true, file true",
        "notified com.example.lark.changed, file true", "inherited set \"Lark\", file true"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(std::distance(fs::directory_iterator(device_.host(kFolder)), {}), 1);
}

TEST_F(LarkPane, ANilValueRemovesTheEntry) {
    device_.write(kFile, xmlPlist("<dict><key>enabled</key><false/><key>name</key>"
                                  "<string>x</string></dict>"));
    set("Enabled", nullptr);
    EXPECT_EQ(plistlibReads(device_, kFile), R"({"name": "x"})");
    EXPECT_EQ(read("Enabled"), "true");
}

// A write that fails is logged; the notification is still posted and the
// change still passed on.
TEST_F(LarkPane, AFailedWriteIsLoggedAndTheFlowStays) {
    const std::string before = xmlPlist("<dict><key>enabled</key><true/></dict>");
    device_.write(kFile, before);
    files::setWriteStepHook([](files::WriteStep step) { return step != files::WriteStep::Write; });
    set("Enabled", boolean(false).get());
    files::setWriteStepHook(nullptr);
    EXPECT_EQ(device_.read(kFile), before);
    EXPECT_TRUE(anyLineHas(log_, "writing " + std::string(kFile) + " failed"));
    const std::vector<std::string> expected = {"notified com.example.lark.changed, file true",
                                               "inherited set false, file true"};
    EXPECT_EQ(journal, expected);
}

// A value a property list cannot carry is not written, and the file stays.
TEST_F(LarkPane, AValueNoPropertyListCarriesLeavesTheFile) {
    const std::string before = xmlPlist("<dict><key>enabled</key><true/></dict>");
    device_.write(kFile, before);
    set("Enabled", pane_.get());
    EXPECT_EQ(device_.read(kFile), before);
    EXPECT_TRUE(anyLineHas(log_, "writing " + std::string(kFile) + " failed"));
}

// --- Files that exist but cannot be read -------------------------------------------

class UnreadableFile : public LarkPane, public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableFile, IsKeptAsideBeforeTheNewFileIsWritten) {
    device_.write(kFile, GetParam().bytes);
    set("Enabled", boolean(false).get());
    EXPECT_EQ(device_.read(std::string(kFile) + ".unreadable"), GetParam().bytes);
    EXPECT_EQ(plistlibReads(device_, kFile), R"({"enabled": false})");
    EXPECT_TRUE(anyLineHas(log_, "kept as " + std::string(kFile) + ".unreadable"));
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableFile, testing::ValuesIn(kUnreadable),
                         caseName<UnreadableCase>);

TEST_F(LarkPane, ASecondUnreadableFileTakesTheNextName) {
    device_.write(kFile, "first");
    set("Enabled", boolean(false).get());
    device_.write(kFile, "second");
    set("Enabled", boolean(true).get());
    EXPECT_EQ(device_.read(std::string(kFile) + ".unreadable"), "first");
    EXPECT_EQ(device_.read(std::string(kFile) + ".unreadable-2"), "second");
    EXPECT_EQ(plistlibReads(device_, kFile), R"({"enabled": true})");
}

// With no name left to keep it under, the unreadable file is not replaced;
// the notification and the inherited call still happen.
TEST_F(LarkPane, AnUnreadableFileThatCannotBeKeptAsideIsNotOverwritten) {
    device_.write(kFile, "keep me");
    device_.write(std::string(kFile) + ".unreadable", "taken");
    for (int n = 2; n <= 64; ++n) {
        device_.write(std::string(kFile) + ".unreadable-" + std::to_string(n), "taken");
    }
    set("Enabled", boolean(false).get());
    EXPECT_EQ(device_.read(kFile), "keep me");
    EXPECT_TRUE(anyLineHas(log_, "the value is not stored"));
    const std::vector<std::string> expected = {
        "notified com.example.lark.changed, file no dictionary",
        "inherited set false, file no dictionary"};
    EXPECT_EQ(journal, expected);
}

// A pipe at the file's place is neither waited on nor read: the default
// shows, and a change keeps the pipe aside like any unreadable file.
TEST_F(LarkPane, APipeAtTheFilesPlaceIsNotWaitedOn) {
    ASSERT_EQ(mkfifo(device_.host(kFile).c_str(), 0600), 0);
    EXPECT_EQ(read("Enabled"), "true");
    set("Enabled", boolean(false).get());
    EXPECT_EQ(fs::status(device_.host(std::string(kFile) + ".unreadable")).type(),
              fs::file_type::fifo);
    EXPECT_EQ(plistlibReads(device_, kFile), R"({"enabled": false})");
}

// A link at the file's place that names a host file is taken inside the
// device: the host file is neither read nor written.
TEST_F(LarkPane, ALinkAtTheFilesPlaceNeverReachesTheHost) {
    const std::string host = device_.root() + "-host.plist";
    const std::string held = xmlPlist("<dict><key>enabled</key><false/></dict>");
    std::ofstream(host) << held;
    fs::create_symlink(host, device_.host(kFile));
    EXPECT_EQ(read("Enabled"), "true");
    set("Name", NSString::make("Lark").get());
    std::ifstream in(host);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), held);
    fs::remove(host);
    EXPECT_EQ(plistlibReads(device_, kFile), R"({"name": "Lark"})");
}

// --- Domains that name no file of the Preferences folder ----------------------------

class RefusedDomain : public LarkPane, public testing::WithParamInterface<DomainCase> {};

TEST_P(RefusedDomain, IsNeitherReadNorWrittenAndTheFlowStays) {
    fs::remove_all(device_.host("/var"));
    Ref<PSSpecifier> s = named("Enabled");
    s->setProperty(NSString::make(GetParam().domain).get(), NSString::make("defaults").get());
    EXPECT_EQ(shown(PSSpecifierValue(s.get()).get()), "true");
    PSSpecifierSetValue(s.get(), boolean(false).get());
    // Nothing was made on the device but its pane bundle, nor next to it.
    std::vector<std::string> top;
    for (const fs::directory_entry& e : fs::directory_iterator(device_.root())) {
        top.push_back(e.path().filename());
    }
    EXPECT_EQ(top, std::vector<std::string>{"Library"});
    EXPECT_FALSE(fs::exists(fs::path(device_.root()).parent_path() / "escaped.plist"));
    EXPECT_TRUE(anyLineHas(log_, "refused the domain"));
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_TRUE(journal[0].starts_with("notified")) << journal[0];
    EXPECT_TRUE(journal[1].starts_with("inherited set false")) << journal[1];
}

INSTANTIATE_TEST_SUITE_P(Domains, RefusedDomain, testing::ValuesIn(kRefused), caseName<DomainCase>);

// --- The support mail -------------------------------------------------------------

const std::string kMailTo = std::string("mailto:") + NYXTONE_SUPPORT_ADDRESS;

struct MailCase {
    const char* name;
    const char* label; // of the specifier the pane was opened through; nullptr for none
    const char* query; // what follows the address
};

// Worked out by hand: UTF-8 bytes in upper-case hexadecimal; U+00E9 is
// C3 A9, U+263E is E2 98 BE.
const MailCase kMails[] = {
    {"OneWord", "Nyxtone", "?subject=Nyxtone%20Support&body="},
    {"Spaces", "Dark Mode Pro", "?subject=Dark%20Mode%20Pro%20Support&body="},
    {"Ampersand", "R&D", "?subject=R%26D%20Support&body="},
    {"Equals", "a=b", "?subject=a%3Db%20Support&body="},
    {"Hash", "No #1", "?subject=No%20%231%20Support&body="},
    {"Percent", "100%", "?subject=100%25%20Support&body="},
    {"PercentEncodedAlready", "a%20b", "?subject=a%2520b%20Support&body="},
    {"Plus", "C++", "?subject=C%2B%2B%20Support&body="},
    {"QueryLike", "a?b/c", "?subject=a%3Fb%2Fc%20Support&body="},
    {"NonASCII", "Caf\u00e9 \u263e", "?subject=Caf%C3%A9%20%E2%98%BE%20Support&body="},
    {"KeptAsTheyAre", "Lark's (beta): v1.2, @home!",
     "?subject=Lark's%20(beta):%20v1.2,%20@home!"
     "%20Support&body="},
    {"NoLabel", nullptr, "?subject=Support&body="},
};

// A device with the mail app, the browser and the four social clients.
class DeviceApps : public LarkPane {
protected:
    void SetUp() override {
        LarkPane::SetUp();
        ASSERT_EQ(install::installDevice(device_.root(), appsOnly()), "");
    }
    static install::Options appsOnly() {
        install::Options o;
        o.package = false;
        o.messenger = false;
        o.systemPrograms = false;
        o.socialClients = true;
        return o;
    }
    void openedThrough(const char* label) {
        Ref<PSSpecifier> link = PSSpecifier::preferenceSpecifierNamed(
            label ? NSString::make(label).get() : nullptr, nullptr, nullptr, nullptr,
            LarkPrefsRootListController::class_(), PSLinkCell, false);
        if (label) {
            link->setProperty(NSString::make(label).get(), NSString::make("label").get());
        }
        pane_->setSpecifier(link.get());
    }
    std::vector<std::string> mails() { return apps::openedURLs(fs_, "sim.device.mail"); }

    device::DeviceFs fs_;
};

class SupportMail : public DeviceApps, public testing::WithParamInterface<MailCase> {};

// The subject's value is encoded on its own, so that no label can end it or
// add fields to the mail; the URL has exactly the subject and an empty body.
TEST_P(SupportMail, OpensAMailWhoseSubjectIsTheLabelAndSupport) {
    openedThrough(GetParam().label);
    pane_->openEmail();
    const std::string expected = kMailTo + GetParam().query;
    EXPECT_EQ(mails(), std::vector<std::string>{expected});
    Ref<NSURL> url = NSURL::URLWithString(NSString::make(expected).get());
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->scheme()->text(), "mailto");
    const std::string query = expected.substr(expected.find('?') + 1);
    EXPECT_EQ(std::count(query.begin(), query.end(), '&'), 1) << query;
    EXPECT_EQ(std::count(query.begin(), query.end(), '='), 2) << query;
    EXPECT_EQ(query.find('#'), std::string::npos) << query;
}

INSTANTIATE_TEST_SUITE_P(Labels, SupportMail, testing::ValuesIn(kMails), caseName<MailCase>);

// The button of the pane list reaches the action by its name.
TEST_F(LarkPane, TheSupportButtonOpensTheMail) {
    ASSERT_EQ(install::installDevice(device_.root(),
                                     [] {
                                         install::Options o;
                                         o.package = o.messenger = o.systemPrograms = false;
                                         return o;
                                     }()),
              "");
    Ref<PSSpecifier> link = PSSpecifier::groupSpecifierWithName(nullptr);
    link->setProperty(NSString::make("Nyxtone").get(), NSString::make("label").get());
    pane_->setSpecifier(link.get());
    EXPECT_EQ(pane_->selectSpecifier(named("Support").get()), nullptr);
    EXPECT_EQ(apps::openedURLs(device::DeviceFs(), "sim.device.mail"),
              std::vector<std::string>{kMailTo + "?subject=Nyxtone%20Support&body="});
}

// A label that has no encoding (a lone surrogate) forms no URL: nothing opens.
TEST_F(DeviceApps, ALabelWithoutAnEncodingOpensNothing) {
    openedThrough("a\xed\xa0\x80");
    pane_->openEmail();
    EXPECT_EQ(mails(), std::vector<std::string>{});
}

// Without a mail app the URL has nowhere to go, and nothing is reported.
TEST_F(DeviceApps, WithoutAMailAppNothingHappens) {
    fs::remove_all(device_.host("/Applications/Mail.app"));
    openedThrough("Nyxtone");
    pane_->openEmail();
    EXPECT_EQ(mails(), std::vector<std::string>{});
}

// --- The social profile ---------------------------------------------------------------

const std::string kHandle = NYXTONE_SOCIAL_HANDLE;

struct ClientCase {
    const char* name;
    std::vector<const char*> removed; // the clients' app folders taken off the device
    const char* app;                  // the app that receives the URL
    std::string url;
};

const char* const kTwitter = "5E1C0A7E-0000-4000-8000-0000000000C1";
const char* const kTweetbot = "5E1C0A7E-0000-4000-8000-0000000000C2";
const char* const kTwitterrific = "5E1C0A7E-0000-4000-8000-0000000000C3";
const char* const kTweetings = "5E1C0A7E-0000-4000-8000-0000000000C4";

const ClientCase kClients[] = {
    {"AllFour", {}, "sim.social.twitter", "twitter://user?screen_name=" + kHandle},
    {"FirstAndSecond",
     {kTwitterrific, kTweetings},
     "sim.social.twitter",
     "twitter://user?screen_name=" + kHandle},
    {"SecondAndThird",
     {kTwitter, kTweetings},
     "sim.social.tweetbot",
     "tweetbot:///user_profile/" + kHandle},
    {"ThirdAndFourth",
     {kTwitter, kTweetbot},
     "sim.social.twitterrific",
     "twitterrific:///profile?screen_name=" + kHandle},
    {"FourthAlone",
     {kTwitter, kTweetbot, kTwitterrific},
     "sim.social.tweetings",
     "tweetings:///user?screen_name=" + kHandle},
    {"NoneGivesTheWebPage",
     {kTwitter, kTweetbot, kTwitterrific, kTweetings},
     "sim.device.browser",
     std::string(NYXTONE_SOCIAL_WEB_ADDRESS) + "/" + kHandle},
};

class SocialClients : public DeviceApps, public testing::WithParamInterface<ClientCase> {};

// The first installed client in the fixed order gets the profile URL; no
// other app receives anything.
TEST_P(SocialClients, OpenTheFirstInstalledClientElseTheWebPage) {
    for (const char* id : GetParam().removed) {
        fs::remove_all(device_.host(std::string(apps::kInstalledAppsPath) + "/" + id));
    }
    pane_->openTwitter();
    for (const char* app : {"sim.social.twitter", "sim.social.tweetbot", "sim.social.twitterrific",
                            "sim.social.tweetings", "sim.device.browser", "sim.device.mail"}) {
        const std::vector<std::string> expected = app == std::string(GetParam().app)
                                                      ? std::vector<std::string>{GetParam().url}
                                                      : std::vector<std::string>{};
        EXPECT_EQ(apps::openedURLs(fs_, app), expected) << app;
    }
}

INSTANTIATE_TEST_SUITE_P(Installed, SocialClients, testing::ValuesIn(kClients),
                         caseName<ClientCase>);

TEST_F(DeviceApps, WithoutAnyClientOrABrowserNothingIsOpened) {
    for (const char* id : {kTwitter, kTweetbot, kTwitterrific, kTweetings}) {
        fs::remove_all(device_.host(std::string(apps::kInstalledAppsPath) + "/" + id));
    }
    fs::remove_all(device_.host("/Applications/Browser.app"));
    pane_->openTwitter();
    for (const char* app : {"sim.social.twitter", "sim.social.tweetbot", "sim.social.twitterrific",
                            "sim.social.tweetings", "sim.device.browser", "sim.device.mail"}) {
        EXPECT_EQ(apps::openedURLs(fs_, app), std::vector<std::string>{}) << app;
    }
}

} // namespace
