// The Settings app on a device with the package installed, each program a
// child process: a theme chosen in the add-on's pane and a respring reach
// Messenger's next start, with and without the device's processes running;
// the master switch turns the add-on off; a setting's notification is seen
// by another process of the device after the file holds the new value.
#include "../support/InstalledDevice.h"
#include "corefoundation/CFNotificationCenter.h"
#include "foundation/PropertyListObjects.h"
#include "host/messenger/MessengerPaths.h"
#include "nyxtone/AddOnPaths.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// A device with Messenger and the package (InstalledDevice: its processes,
// if started, are stopped at the end whatever the test did), and the apps
// run on it.
class Device {
public:
    const std::string& error() const { return dev_.error(); }
    const TempDevice& temp() const { return dev_.device(); }

    ChildResult settings(const std::vector<std::string>& args) const {
        return run(NYX_SETTINGS_EXECUTABLE, args);
    }
    std::map<std::string, std::string> report() const {
        return parseReport(run(NYX_MESSENGER_EXECUTABLE, {"--report"}).out);
    }
    ChildResult messenger(const std::vector<std::string>& args) const {
        return run(NYX_MESSENGER_EXECUTABLE, args);
    }
    ChildResult device(const std::string& what) const { return dev_.command(what); }
    std::map<std::string, std::string> status() const { return dev_.status(); }
    // Whether the status of the device's Messenger comes to hold `state`
    // within ten seconds.
    bool waitForMessenger(const std::string& state) const {
        std::string now;
        for (int i = 0; i < 500 && !contains(now, state); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            now = status()["Messenger"];
        }
        EXPECT_TRUE(contains(now, state)) << now;
        return contains(now, state);
    }

    // The theme file's colours of `theme`, by key, as the add-on reads it.
    std::map<std::string, std::string> themeColours(const std::string& theme) const {
        std::map<std::string, std::string> colours;
        Ref<NSDictionary> all =
            objc_cast<NSDictionary>(foundation::readPropertyList(nyxtone::kThemePath, false));
        Ref<NSDictionary> one = all ? objc_cast<NSDictionary>(all->objectForKey(theme)) : nullptr;
        for (const char* key :
             {"backgroundColor", "secondaryColor", "textColor", "barColor", "tintColor"}) {
            Ref<NSString> value = one ? objc_cast<NSString>(one->objectForKey(key)) : nullptr;
            colours[key] = value ? upper(value->text()) : "";
        }
        return colours;
    }

private:
    ChildResult run(const char* program, const std::vector<std::string>& args) const {
        std::vector<std::string> argv{program, "--device-root", dev_.root()};
        argv.insert(argv.end(), args.begin(), args.end());
        return runChild(argv);
    }

    InstalledDevice dev_;
};

// The report and the inbox's views show the theme's colours.
void expectTheme(const Device& d, const std::string& theme) {
    const std::map<std::string, std::string> colours = d.themeColours(theme);
    ASSERT_FALSE(colours.at("backgroundColor").empty()) << theme;
    const std::map<std::string, std::string> report = d.report();
    EXPECT_EQ(report.at("palette.theme"), theme);
    EXPECT_EQ(report.at("palette.bgColor"), colours.at("backgroundColor")) << theme;
    EXPECT_EQ(report.at("palette.darkerBgColor"), colours.at("secondaryColor")) << theme;
    EXPECT_EQ(report.at("palette.mainTextColor"), colours.at("textColor")) << theme;
    EXPECT_EQ(report.at("palette.tintColor"), colours.at("tintColor")) << theme;
    const ChildResult dump = d.messenger({"--dump-views", "inbox"});
    EXPECT_TRUE(contains(
        dump.out, "UITableView id=inbox-conversations bg=" + colours.at("backgroundColor") + " "))
        << theme << "\n"
        << dump.out;
}

TEST(SettingsApp, EveryThemeChosenInThePaneReachesMessengersNextStart) {
    Device d;
    ASSERT_EQ(d.error(), "");
    const ChildResult titles = d.settings({"show", "nyxtone/Theme"});
    ASSERT_EQ(titles.status, 0) << titles.err;
    Ref<NSDictionary> themes =
        objc_cast<NSDictionary>(foundation::readPropertyList(nyxtone::kThemePath, false));
    ASSERT_NE(themes, nullptr);
    Ref<NSArray> names = themes->allKeys();
    ASSERT_GT(names->count(), 1u);
    ASSERT_EQ(d.settings({"set", "nyxtone", "Enabled", "on"}).status, 0);
    for (const Ref<objc_object>& element : names->elements()) {
        const std::string theme = objc_cast<NSString>(element)->text();
        const ChildResult set = d.settings({"set", "nyxtone", "Theme", theme});
        ASSERT_EQ(set.status, 0) << theme << ": " << set.err;
        const ChildResult respring = d.settings({"tap", "nyxtone", "Respring"});
        EXPECT_EQ(respring.status, 0) << respring.err;
        expectTheme(d, theme);
    }
}

TEST(SettingsApp, TheMasterSwitchTurnsTheAddOnOff) {
    Device d;
    ASSERT_EQ(d.error(), "");
    ASSERT_EQ(d.settings({"set", "nyxtone", "Enabled", "on"}).status, 0);
    EXPECT_EQ(d.report().at("hooks.attempted"), "62");
    const ChildResult off = d.settings({"set", "nyxtone", "Enabled", "off"});
    ASSERT_EQ(off.status, 0) << off.err;
    EXPECT_TRUE(contains(d.settings({"show", "nyxtone"}).out, "  switch \"Enabled\" = off\n"));
    const std::map<std::string, std::string> report = d.report();
    EXPECT_EQ(report.at("hooks.attempted"), "0");
    EXPECT_EQ(report.at("messenger.MIGConfiguration.usesDarkMode"), "NO");
    EXPECT_EQ(report.at("appearance.UITabBar.barTintColor"), "unset");
}

// The supervisor launches the device's Messenger; in its place a witness
// runs the real one with --report and keeps each launch's report.
void stageWitness(const Device& d) {
    const std::string app = d.temp().host(messenger::kBundlePath);
    fs::rename(app + "/Messenger", app + "/Messenger.real");
    fs::copy_file(NYX_WITNESS_MESSENGER, app + "/Messenger");
}

TEST(SettingsApp, ARespringRelaunchesMessengerWithTheNewTheme) {
    Device d;
    ASSERT_EQ(d.error(), "");
    stageWitness(d);
    ASSERT_EQ(d.settings({"set", "nyxtone", "Enabled", "on"}).status, 0);
    ASSERT_EQ(d.device("start").status, 0);
    // The first launch has read the file before the theme changes.
    ASSERT_TRUE(d.waitForMessenger("started 1 times, last end exited 0"));
    const ChildResult set = d.settings({"set", "nyxtone", "Theme", "dusk"});
    ASSERT_EQ(set.status, 0) << set.err;
    const ChildResult respring = d.settings({"tap", "nyxtone", "Respring"});
    EXPECT_EQ(respring.status, 0) << respring.err;
    ASSERT_TRUE(d.waitForMessenger("started 2 times, last end exited 0"));
    EXPECT_TRUE(contains(d.status()["backboardd"], "started 2 times, last end signal 9"))
        << d.status()["backboardd"];
    const auto first = parseReport(d.temp().read("/var/mobile/witness/1.txt"));
    const auto relaunched = parseReport(d.temp().read("/var/mobile/witness/2.txt"));
    EXPECT_EQ(first.at("palette.theme"), "midnight");
    EXPECT_EQ(relaunched.at("palette.theme"), "dusk");
    EXPECT_EQ(relaunched.at("palette.bgColor"), d.themeColours("dusk").at("backgroundColor"));
}

// Seen in this process, another process of the device than the Settings
// app: what the file held when the notification arrived.
struct Seen {
    std::mutex lock;
    std::condition_variable arrived;
    std::string fileHeld; // "" until the notification arrives
};
Seen seen;

void observed(CFNotificationCenterRef, void*, CFStringRef, const void*, CFDictionaryRef) {
    Ref<NSDictionary> file =
        objc_cast<NSDictionary>(foundation::readPropertyList(nyxtone::kPreferencePath, false));
    Ref<objc_object> enabled = file ? file->objectForKey("enabled") : nullptr;
    std::lock_guard guard(seen.lock);
    if (seen.fileHeld.empty()) {
        seen.fileHeld = enabled ? objc_description(enabled.get())->text() : "nothing";
        seen.arrived.notify_all();
    }
}

TEST(SettingsApp, ASettingsNotificationArrivesAfterTheFileHoldsTheValue) {
    Device d;
    ASSERT_EQ(d.error(), "");
    ASSERT_EQ(d.device("start").status, 0);
    ASSERT_EQ(d.settings({"set", "nyxtone", "Enabled", "on"}).status, 0);
    CFNotificationCenterRef center = CFNotificationCenterGetDarwinNotifyCenter();
    CFStringRef name = CFSTR("com.larkspan.nyxtonesettings/changed");
    CFNotificationCenterAddObserver(center, &seen, observed, name, nullptr,
                                    CFNotificationSuspensionBehaviorDeliverImmediately);
    const ChildResult off = d.settings({"set", "nyxtone", "Enabled", "off"});
    EXPECT_EQ(off.status, 0) << off.err;
    std::unique_lock guard(seen.lock);
    const bool arrived = seen.arrived.wait_for(guard, std::chrono::seconds(20),
                                               [] { return !seen.fileHeld.empty(); });
    guard.unlock();
    CFNotificationCenterRemoveObserver(center, &seen, name, nullptr);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(seen.fileHeld, "0");
}

} // namespace
