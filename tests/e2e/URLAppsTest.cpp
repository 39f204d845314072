// The URL apps the installer lays out: the mail app and the browser on
// every device, the four social clients on request, each answering its own
// schemes and receiving its own URLs.
#include "../support/ChildProcess.h"
#include "../support/TempDevice.h"
#include "foundation/InstalledApps.h"
#include "host/install/Install.h"
#include "uikit/UIApplication.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Probe {
    const char* url;
    const char* app;
};

// The social clients' probes and profile URLs, in the order a pane asks.
constexpr Probe kSocial[] = {
    {"twitter://user?screen_name=larkspan", "sim.social.twitter"},
    {"tweetbot:///user_profile/larkspan", "sim.social.tweetbot"},
    {"twitterrific:///profile?screen_name=larkspan", "sim.social.twitterrific"},
    {"tweetings:///user?screen_name=larkspan", "sim.social.tweetings"},
};

constexpr Probe kSystem[] = {
    {"mailto:help@larkspan.example?subject=Nyxtone%20Support&body=", "sim.device.mail"},
    {"http://larkspan.example/", "sim.device.browser"},
    {"https://larkspan.example/package/com.larkspan.nyxtone", "sim.device.browser"},
};

bool canOpen(const char* text) {
    return UIApplication::sharedApplication()->canOpenURL(
        NSURL::URLWithString(NSString::make(text)));
}

void open(const char* text) {
    UIApplication::sharedApplication()->openURL(NSURL::URLWithString(NSString::make(text)),
                                                NSDictionary::make({}), nullptr);
}

TEST(InstalledURLApps, DefaultDeviceHasMailAndBrowserOnly) {
    TempDevice dev;
    ASSERT_EQ(install::installDevice(dev.root(), install::Options{}), "");
    for (const Probe& p : kSystem) {
        EXPECT_TRUE(canOpen(p.url)) << p.url;
        open(p.url);
    }
    for (const Probe& p : kSocial) {
        EXPECT_FALSE(canOpen(p.url)) << p.url;
        open(p.url);
    }
    device::DeviceFs fs;
    EXPECT_EQ(apps::openedURLs(fs, "sim.device.mail"), std::vector<std::string>{kSystem[0].url});
    EXPECT_EQ(apps::openedURLs(fs, "sim.device.browser"),
              (std::vector<std::string>{kSystem[1].url, kSystem[2].url}));
    EXPECT_FALSE(fs.status(apps::dataFolderPath("sim.social.twitter")));
}

TEST(InstalledURLApps, SocialClientsOnRequestEachOpeningItsOwn) {
    TempDevice dev;
    install::Options options;
    options.socialClients = true;
    ASSERT_EQ(install::installDevice(dev.root(), options), "");
    device::DeviceFs fs;
    for (const Probe& p : kSocial) {
        EXPECT_TRUE(canOpen(p.url)) << p.url;
        // The bare probe of each client, as a pane asks before opening.
        const std::string url = p.url;
        EXPECT_TRUE(canOpen((url.substr(0, url.find(':') + 1)).c_str())) << p.url;
        open(p.url);
        EXPECT_TRUE(fs.status(apps::dataFolderPath(p.app) + "/Library")) << p.app;
    }
    for (const Probe& p : kSocial) {
        EXPECT_EQ(apps::openedURLs(fs, p.app), std::vector<std::string>{p.url}) << p.app;
    }
    EXPECT_TRUE(canOpen(kSystem[0].url));
    // Installing again keeps what the apps received.
    ASSERT_EQ(install::installDevice(dev.root(), options), "");
    EXPECT_EQ(apps::openedURLs(fs, "sim.social.twitter"), std::vector<std::string>{kSocial[0].url});
}

// The installer's command line asks for the clients the same way.
TEST(InstalledURLApps, InstallerProgramTakesTheSocialClientsOption) {
    TempDevice dev;
    for (const bool social : {false, true}) {
        std::vector<std::string> argv = {NYX_INSTALL_PROGRAM, "--device", dev.root()};
        if (social) {
            argv.emplace_back("--social-clients");
        }
        const ChildResult run = runChild(argv);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(canOpen("mailto:"));
        for (const Probe& p : kSocial) {
            EXPECT_EQ(canOpen(p.url), social) << p.url;
        }
    }
}

} // namespace
