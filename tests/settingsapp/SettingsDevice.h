// A temporary device for the Settings app's tests: the tests' preference
// bundle (fixtures/Fixture.bundle with FixturePanes.cpp as its executable)
// and its entry laid out where the app looks for them, and the app run on
// it as a child process.
#pragma once

#include "../support/ChildProcess.h"
#include "../support/TempDevice.h"

#include <filesystem>
#include <string>
#include <vector>

namespace settingstest {

inline constexpr const char* kEntryFolder = "/Library/PreferenceLoader/Preferences";
inline constexpr const char* kBundleFolder = "/Library/PreferenceBundles";

inline std::string plistXml(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + body +
           "</dict></plist>";
}

class SettingsDevice {
public:
    explicit SettingsDevice(const TempDevice* on = nullptr) : on_(on) {
        const TempDevice& d = temp();
        std::filesystem::create_directories(d.host(kBundleFolder));
        std::filesystem::copy(NYX_FIXTURE_BUNDLE, d.host(bundle("Fixture")),
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(NYX_FIXTURE_PANES, d.host(bundle("Fixture") + "/Fixture"));
        std::filesystem::create_directories(d.host(kEntryFolder));
        std::filesystem::copy_file(NYX_FIXTURE_ENTRY,
                                   d.host(std::string(kEntryFolder) + "/Fixture.plist"));
    }
    ~SettingsDevice() {
        std::error_code ec;
        if (!outside_.empty()) {
            std::filesystem::remove_all(outside_, ec);
        }
    }
    SettingsDevice(const SettingsDevice&) = delete;
    SettingsDevice& operator=(const SettingsDevice&) = delete;

    const TempDevice& temp() const { return on_ ? *on_ : own_; }

    static std::string bundle(const std::string& name) {
        return std::string(kBundleFolder) + "/" + name + ".bundle";
    }

    // `Settings --device-root ROOT ARGS...`
    ChildResult settings(const std::vector<std::string>& args) const {
        std::vector<std::string> argv{NYX_SETTINGS_EXECUTABLE, "--device-root", temp().root()};
        argv.insert(argv.end(), args.begin(), args.end());
        return runChild(argv);
    }

    // What the fixture's panes were asked to do, one line each.
    std::string journal() const { return temp().read("/var/mobile/fixture-journal.txt"); }

    // A loadable bundle, Outside.bundle, in a folder of the host outside the
    // device (answered), and bundles of the device that cannot be opened:
    // links to it (an absolute one and one climbing with ".."), one without
    // an executable, one whose executable is no library, one that names no
    // principal class.
    const std::string& layOutOutsideBundle() {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "nyxtone-outside-XXXXXX").string();
        outside_ = mkdtemp(pattern.data()) ? pattern : std::string();
        const std::string info = "<key>CFBundleExecutable</key><string>Outside</string>"
                                 "<key>NSPrincipalClass</key><string>OutsideController</string>";
        fs::create_directories(outside_ + "/Outside.bundle");
        std::ofstream(outside_ + "/Outside.bundle/Info.plist") << plistXml(info);
        fs::copy_file(NYX_OUTSIDE_PANE, outside_ + "/Outside.bundle/Outside");
        const TempDevice& d = temp();
        fs::create_symlink(outside_ + "/Outside.bundle", d.host(bundle("Outward")));
        fs::create_symlink("../../../../../../../../.." + outside_ + "/Outside.bundle",
                           d.host(bundle("Upward")));
        d.write(bundle("Empty") + "/Info.plist", plistXml(""));
        d.write(bundle("Junk") + "/Info.plist",
                plistXml("<key>CFBundleExecutable</key><string>Junk</string>"));
        d.write(bundle("Junk") + "/Junk", "not a library");
        d.write(bundle("Nameless") + "/Info.plist",
                plistXml("<key>CFBundleExecutable</key><string>Nameless</string>"));
        fs::copy_file(NYX_OUTSIDE_PANE, d.host(bundle("Nameless") + "/Nameless"));
        return outside_;
    }

private:
    const TempDevice* on_;
    TempDevice own_;
    std::string outside_;
};

} // namespace settingstest
