// Opening URLs: UIApplication answers canOpenURL: from the schemes the
// device's apps declare and delivers an opened URL to the declaring app's
// journal on the device, never anywhere else.
#include "../support/CaseNames.h"
#include "../support/NSLogCapture.h"
#include "../support/TempDevice.h"
#include "foundation/InstalledApps.h"
#include "foundation/NSNumber.h"
#include "uikit/UIApplication.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

std::string infoPlist(const std::string& identifier, const std::string& urlTypes) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>" +
           identifier + "</string><key>CFBundleURLTypes</key>" + urlTypes + "</dict></plist>";
}

std::string schemes(std::initializer_list<const char*> names) {
    std::string list;
    for (const char* name : names) {
        list += std::string("<string>") + name + "</string>";
    }
    return "<array><dict><key>CFBundleURLSchemes</key><array>" + list + "</array></dict></array>";
}

// A device with a mail app and a browser among the system apps, two
// installed clients that both declare "twitter", and apps whose
// declarations do not count.
class OpenURL : public testing::Test {
protected:
    void SetUp() override {
        dev_.write("/Applications/Mail.app/Info.plist", infoPlist("sim.mail", schemes({"mailto"})));
        dev_.write("/Applications/Browser.app/Info.plist",
                   infoPlist("sim.browser", schemes({"http", "HTTPS"})));
        dev_.write("/var/containers/Bundle/Application/B/Second.app/Info.plist",
                   infoPlist("sim.second", schemes({"twitter", "tweetbot"})));
        dev_.write("/var/containers/Bundle/Application/A/First.app/Info.plist",
                   infoPlist("sim.first", schemes({"twitter"})));
        // An identifier that would lead out of the data containers.
        dev_.write("/var/containers/Bundle/Application/C/Evil.app/Info.plist",
                   infoPlist("../../../../tmp", schemes({"evil"})));
        // Declarations of the wrong shape.
        dev_.write("/Applications/Odd.app/Info.plist",
                   infoPlist("sim.odd", "<array><string>odd</string><dict><key>CFBundleURLSchemes"
                                        "</key><string>odd</string></dict></array>"));
        dev_.write("/Applications/NotAnApp/Info.plist",
                   infoPlist("sim.folder", schemes({"folder"})));
        dev_.write("/Applications/Broken.app/Info.plist", "<plist><dict>");
    }

    bool canOpen(const std::string& text) {
        return UIApplication::sharedApplication()->canOpenURL(
            NSURL::URLWithString(NSString::make(text)));
    }

    // Opens the URL and answers what the completion handler was given.
    std::string open(const std::string& text) {
        std::string answer = "not called";
        UIApplication::sharedApplication()->openURL(
            NSURL::URLWithString(NSString::make(text)), NSDictionary::make({}),
            NSBlock::make([&](objc_object* ok) {
                NSNumber* n = objc_cast<NSNumber>(ok);
                answer = !n ? "not a number" : n->boolValue() ? "YES" : "NO";
            }));
        return answer;
    }

    std::vector<std::string> journal(const std::string& identifier) {
        return apps::openedURLs(device::DeviceFs(), identifier);
    }

    TempDevice dev_;
};

struct SchemeCase {
    const char* name;
    const char* url;
    const char* app; // nullptr: nothing opens it
};

constexpr SchemeCase kSchemes[] = {
    {"Mail", "mailto:help@larkspan.example?subject=Nyxtone%20Support&body=", "sim.mail"},
    {"Web", "http://larkspan.example/", "sim.browser"},
    {"SecureWeb", "https://larkspan.example/", "sim.browser"},
    {"SchemeInCapitals", "MAILTO:help@larkspan.example", "sim.mail"},
    {"FirstOfTwoClients", "twitter://user?screen_name=larkspan", "sim.first"},
    {"SecondClientsOwn", "tweetbot:///user_profile/larkspan", "sim.second"},
    {"NotInstalled", "twitterrific:", nullptr},
    {"IdentifierLeavingTheFolder", "evil:x", nullptr},
    {"WrongShapeOfDeclaration", "odd:x", nullptr},
    {"FolderWithoutAppSuffix", "folder:x", nullptr},
    {"RelativeURL", "mailto", nullptr},
};

class Schemes : public OpenURL, public testing::WithParamInterface<SchemeCase> {};

TEST_P(Schemes, AnsweredByTheDeclaringApp) {
    const SchemeCase& c = GetParam();
    EXPECT_EQ(canOpen(c.url), c.app != nullptr);
    EXPECT_EQ(open(c.url), c.app ? "YES" : "NO");
    for (const char* id : {"sim.mail", "sim.browser", "sim.first", "sim.second", "sim.odd"}) {
        const std::vector<std::string> expected = c.app && std::string(c.app) == id
                                                      ? std::vector<std::string>{c.url}
                                                      : std::vector<std::string>{};
        EXPECT_EQ(journal(id), expected) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Schemes, testing::ValuesIn(kSchemes), caseName<SchemeCase>);

TEST_F(OpenURL, InstalledAppsInOrder) {
    std::vector<std::string> ids;
    for (const apps::InstalledApp& app : apps::installedApps(device::DeviceFs())) {
        ids.push_back(app.bundleIdentifier);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"sim.browser", "sim.mail", "sim.odd", "sim.first",
                                             "sim.second"}));
}

TEST_F(OpenURL, NilURLOpensNothing) {
    UIApplication* app = UIApplication::sharedApplication();
    EXPECT_FALSE(app->canOpenURL(nullptr));
    bool called = false;
    app->openURL(nullptr, nullptr, NSBlock::make([&](objc_object* ok) {
                     called = true;
                     EXPECT_FALSE(objc_cast<NSNumber>(ok)->boolValue());
                 }));
    EXPECT_TRUE(called);
    app->openURL(NSURL::URLWithString("mailto:a@b"_ns), nullptr, nullptr);
    EXPECT_EQ(journal("sim.mail"), std::vector<std::string>{"mailto:a@b"});
}

// Each open appends a line; the file is the journal's documented form.
TEST_F(OpenURL, JournalAppendsInOrder) {
    EXPECT_EQ(open("mailto:a@b"), "YES");
    EXPECT_EQ(open("mailto:c@d?subject=x"), "YES");
    EXPECT_EQ(dev_.read("/var/mobile/Containers/Data/Application/sim.mail/Library/OpenedURLs.txt"),
              "mailto:a@b\nmailto:c@d?subject=x\n");
    EXPECT_EQ(journal("sim.mail"),
              (std::vector<std::string>{"mailto:a@b", "mailto:c@d?subject=x"}));
}

// Appends from several writers at once are serialised: none is lost.
TEST_F(OpenURL, ConcurrentAppendsAreAllKept) {
    constexpr int kThreads = 4;
    constexpr int kEach = 25;
    const std::optional<apps::InstalledApp> mail = apps::appForScheme(device::DeviceFs(), "mailto");
    ASSERT_TRUE(mail);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                EXPECT_TRUE(apps::deliverURL(device::DeviceFs(), *mail,
                                             "mailto:t" + std::to_string(t) + "n" +
                                                 std::to_string(i) + "@x"));
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    std::vector<std::string> lines = journal("sim.mail");
    EXPECT_EQ(lines.size(), size_t{kThreads * kEach});
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(std::unique(lines.begin(), lines.end()), lines.end());
}

// A data folder whose Library is a link to an absolute host path: the link
// is taken inside the device, so the host's folder gets nothing; where the
// device has no such folder the delivery fails, where it has one the
// journal is written there.
TEST_F(OpenURL, LinkInTheDataFolderStaysInsideTheDevice) {
    TempDevice outside; // another folder of the host
    device::setRoot(dev_.root());
    std::filesystem::create_directories(
        dev_.host("/var/mobile/Containers/Data/Application/sim.mail"));
    std::filesystem::create_symlink(
        outside.root(), dev_.host("/var/mobile/Containers/Data/Application/sim.mail/Library"));
    {
        testsupport::NSLogCapture log;
        EXPECT_EQ(open("mailto:a@b"), "NO");
    }
    EXPECT_TRUE(std::filesystem::is_empty(outside.root()));
    std::filesystem::create_directories(dev_.host(outside.root()));
    EXPECT_EQ(open("mailto:a@b"), "YES");
    EXPECT_TRUE(std::filesystem::is_empty(outside.root()));
    EXPECT_EQ(dev_.read(outside.root() + "/OpenedURLs.txt"), "mailto:a@b\n");
    EXPECT_EQ(journal("sim.mail"), std::vector<std::string>{"mailto:a@b"});
}

// A journal at its limit takes no more, and the opener is told and logs why.
TEST_F(OpenURL, FullJournalRefusesAndLogs) {
    const std::string path = apps::openedURLsPath("sim.mail");
    dev_.write(path, std::string(apps::kMaxOpenedURLsBytes - 4, 'x') + "\n");
    testsupport::NSLogCapture log;
    EXPECT_EQ(open("mailto:a@b"), "NO");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("cannot deliver mailto:a@b to sim.mail"), std::string::npos)
        << log.lines()[0];
    EXPECT_EQ(dev_.read(path).size(), apps::kMaxOpenedURLsBytes - 3);
}

// Special files where an Info.plist or a journal should be are refused
// without being opened, so that nothing waits on them.
TEST_F(OpenURL, FifosAreRefusedWithoutWaiting) {
    std::filesystem::create_directories(dev_.host("/Applications/Fifo.app"));
    ASSERT_EQ(::mkfifo(dev_.host("/Applications/Fifo.app/Info.plist").c_str(), 0600), 0);
    EXPECT_TRUE(canOpen("mailto:a@b"));
    std::filesystem::create_directories(dev_.host(apps::dataFolderPath("sim.mail") + "/Library"));
    ASSERT_EQ(::mkfifo(dev_.host(apps::openedURLsPath("sim.mail")).c_str(), 0600), 0);
    testsupport::NSLogCapture log;
    EXPECT_EQ(open("mailto:a@b"), "NO");
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(journal("sim.mail").empty());
}

// An Info.plist over the launch limit is not read, and its app not counted.
TEST_F(OpenURL, OversizedInfoPlistIsPassedOver) {
    dev_.write("/Applications/Mail.app/Info.plist",
               infoPlist("sim.mail", schemes({"mailto"})) + std::string(4 << 20, ' '));
    EXPECT_FALSE(canOpen("mailto:a@b"));
}

TEST(DeliverURL, RefusesLineBreaksAndBadIdentifiers) {
    TempDevice dev;
    device::DeviceFs fs;
    EXPECT_FALSE(apps::deliverURL(fs, {"/Applications/M.app", "sim.mail", {}}, "a:b\nc:d"));
    EXPECT_FALSE(apps::deliverURL(fs, {"/Applications/M.app", "..", {}}, "a:b"));
    EXPECT_FALSE(apps::deliverURL(fs, {"/Applications/M.app", "a/b", {}}, "a:b"));
    EXPECT_FALSE(std::filesystem::exists(dev.host("/var/mobile/Containers")));
    EXPECT_TRUE(apps::deliverURL(fs, {"/Applications/M.app", "sim.mail", {}}, "a:b"));
    EXPECT_EQ(apps::openedURLs(fs, "sim.mail"), std::vector<std::string>{"a:b"});
}

} // namespace
