// The add-on's start-up in the simulated Messenger, each case a fresh app
// process on a device of its own: what is replaced, loaded and set, and what
// Messenger's classes answer afterwards.
#include "../support/CaseNames.h"
#include "../support/ChildProcess.h"
#include "../support/TempDevice.h"
#include "host/install/Install.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Path as the device sees it, the form that TempDevice::write takes. Preferences are written
// before the app is started, because the add-on decides at start-up what to replace.
const std::string kPrefs = "/var/mobile/Library/Preferences/com.larkspan.nyxtonesettings.plist";

// Wraps ready-made key and value elements in a minimal XML property list. The entries are pasted
// in as they stand, so each key must be followed directly by its value element. The system version
// file and the other tweak's settings are built with it too, not just the add-on's preferences.
std::string prefs(const std::string& entries) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}
std::string on(const char* key) {
    return std::string("<key>") + key + "</key><true/>";
}
// Neither the key nor the value is escaped, so a value holding an ampersand or an angle bracket
// would break the XML. The theme names and hex colours passed here contain neither.
std::string str(const char* key, const char* value) {
    return std::string("<key>") + key + "</key><string>" + value + "</string>";
}

// The table's rows, in the order they must be attempted: each row's class and
// selector as the report names them, whether its class inherits the method
// (installing overrides it for that class alone), and whether only Messenger's
// framework defines the class or the method (its category on UIImage).
// The status bar rows' classes exist on one kind of system each.
enum class System { Any, Legacy, Modern };

// An aggregate filled by position in kRows, so the order of the fields matters. The status bar
// rows have to spell out false for `added` to reach `system`, and a new field placed in the middle
// would shift the values of rows already written.
struct TableRow {
    // Class and selector joined by a dot. expected() splits at the first dot, which works because
    // no class name holds one.
    std::string method;
    bool inherited;
    // Rows marked here are expected to be skipped when the framework is absent, see
    // WithoutTheFrameworkOnlyUIKitRowsInstall.
    bool messengers;
    bool added = false; // the method the add-on adds rather than replaces
    System system = System::Any;

    std::string key() const { return "replacement." + method; }
    // The row's line on a device of that system: a class the system lacks is
    // looked up as nil and the row skipped.
    std::string expected(System on = System::Modern) const {
        // For UIStatusBar.foregroundColor on a Modern device the text after the first dot is
        // foregroundColor, which gives "replacement.(nil).foregroundColor = skipped (no such
        // class)". The class name is lost because the report has only a nil class to print.
        if (system != System::Any && system != on) {
            return "replacement.(nil)." + method.substr(method.find('.') + 1) +
                   " = skipped (no such class)";
        }
        // The added method is also reported as "replaced" when its class exists, so it needs no
        // wording of its own here.
        return key() + " = replaced";
    }
};

// The table holds 63 rows, one of them the added method, so requests() gives "62".
// SettingsAppTest.cpp spells out that same "62", so adding or removing a replacement row means
// changing the number there too. Moving a row fails the tests that compare lines by position.
const std::vector<TableRow> kRows = {
    {"UIViewController.viewDidLoad", false, false},
    {"FBRoundedRectImageSpec.initWithTopLeftRadius:topRightRadius:bottomLeftRadius:"
     "bottomRightRadius:innerColor:outerColor:innerStrokeColor:innerStrokeWidth:contentInset:",
     false, true},
    {"FBRoundedCornerView.setColor:", false, true},
    {"MNExpandableNavigationBar.layoutSubviews", false, true},
    {"MNSettingsCell.layoutSubviews", false, true},
    {"UINavigationBar.setBackgroundImage:forBarMetrics:", false, false},
    {"MNCoreTextViewFormatInfo.highlightedLinkBackgroundColor", false, true},
    {"MNCoreTextViewFormatInfo.highlightedLinkColor", false, true},
    {"MNCoreTextViewFormatInfo.highlightedTextForegroundColor", false, true},
    {"MNCoreTextViewFormatInfo.linkBackgroundColor", false, true},
    {"MNCoreTextViewFormatInfo.linkColor", false, true},
    {"MNCoreTextViewFormatInfo.textColor", false, true},
    {"MIGTheme.initWithPrimaryColor:redColor:greenColor:purpleColor:backgroundColor:", false, true},
    {"UIStatusBar.foregroundColor", false, false, false, System::Legacy},
    {"_UIStatusBar.foregroundColor", false, false, false, System::Modern},
    {"UIAlertController.viewDidLoad", false, false},
    {"_UIAlertControlleriOSActionSheetCancelBackgroundView.layoutSubviews", false, false},
    {"UIView.setBackgroundColor:", false, false},
    {"MNBusinessAnimatedHighlightButton.layoutSubviews", false, true},
    {"_UITableViewHeaderFooterContentView.layoutSubviews", false, false},
    {"MNActionSheetButtonItemView.layoutSubviews", false, true},
    {"UIButtonLabel.setTextColor:", true, false},
    {"UIButtonLabel.textColor", true, false},
    {"UIButton.didMoveToWindow", false, false},
    {"UITableViewLabel.setTextColor:", true, false},
    {"UITableViewLabel.textColor", true, false},
    {"_UITableViewHeaderFooterViewLabel.setTextColor:", true, false},
    {"_UITableViewHeaderFooterViewLabel.textColor", true, false},
    {"UILabel.setTextColor:", false, false},
    {"UILabel.setAttributedText:", false, false},
    {"UITextField.setTextColor:", false, false},
    {"UITextField.setAttributedText:", false, false},
    {"UITextView.setTextColor:", false, false},
    {"UITextView.setAttributedText:", false, false},
    {"_FBLabel.setTextColor:", true, true},
    {"_FBLabel.setAttributedText:", false, true},
    {"_FBLabel.attributedText", false, true},
    {"UIImage.imageNamed:inBundle:compatibleWithTraitCollection:", false, false},
    {"UIImage.fb_imageColorizedWithColor:", false, true},
    {"FBCardStretchableImageBuilder.getResult", false, true},
    {"UIKBRenderConfig.lightKeyboard", false, false},
    {"DevicePINKeypad.initWithFrame:", false, false},
    {"UIKeyboardDockView.layoutSubviews", false, false},
    {"UITextInputTraits.keyboardAppearance", false, false},
    {"FBRichTextLayer.drawInContext:parameters:", false, true},
    {"FBRichTextState.updateTextColor", false, true, true},
    {"UISearchBar.layoutSubviews", false, false},
    {"MNM4LocalSwitch.isOff", false, true},
    {"MIGConfiguration.usesDarkMode", false, true},
    {"MIGDefaultConfiguration.toggleDarkModeWithSource:", false, true},
    {"MNDarkModeSettings.darkModeEnabled", false, true},
    {"MIGAppConfiguration.themeUsingM4:usingDarkMode:", false, true},
    {"MNUserSettings.objectForKey:", false, true},
    {"UIColor.colorWithRed:green:blue:alpha:", false, false},
    {"UISwitch.layoutSubviews", true, false},
    {"UIImageView.willMoveToWindow:", true, false},
    {"UIImageView.setImage:", false, false},
    {"PABlurView.setTintColor:", false, true},
    {"PABlurView.addVibrancy", false, true},
    {"_MNTabBar.isTranslucent", true, true},
    {"_MNTabBar.barTintColor", true, true},
    {"MNNullStateView.initWithCollectionView:", false, true},
    {"MNMessageToastViewConfiguration.backgroundImage", false, true},
};

// GoogleTest builds a new fixture object for each test, so each starts with its own empty device.
// The usual order in a test is launch() first, then replacements(), which reads the output that
// launch() stored.
class Startup : public testing::Test {
protected:
    using Report = std::map<std::string, std::string>;

    // Installs the device, writes the preferences and runs the app to its end as a child process.
    // Empty preferences mean that no file is written at all, which is a different case from a file
    // that says the add-on is disabled. The failures here are non-fatal EXPECTs, since
    // GoogleTest's ASSERT macros cannot be used in a function that returns a value, so a failed
    // run still returns whatever could be parsed.
    Report launch(const install::Options& options, const std::string& preferences,
                  std::vector<std::string> extra = {}) {
        std::string error = install::installDevice(dev_.root(), options);
        EXPECT_EQ(error, "");
        if (!preferences.empty()) {
            dev_.write(kPrefs, preferences);
        }
        std::vector<std::string> argv = {NYX_MESSENGER_EXECUTABLE, "--device-root", dev_.root(),
                                         "--report"};
        // Extra arguments go after --report, so a test can add a switch such as
        // --preload-framework without rebuilding the command line.
        argv.insert(argv.end(), extra.begin(), extra.end());
        ChildResult r = runChild(argv);
        EXPECT_EQ(r.status, 0) << r.err;
        // The raw text is kept beside the parsed map because a std::map sorts its keys and so
        // loses the order in which the lines were printed.
        out_ = r.out;
        return parseReport(r.out);
    }

    // The last launch's replacement lines, in the order it printed them.
    std::vector<std::string> replacements() const {
        // Scans the stored output line by line and keeps whole lines, value included, so one
        // vector comparison checks order, number and outcome together. Before any launch the
        // result is empty.
        std::vector<std::string> lines;
        std::istringstream in(out_);
        for (std::string text; std::getline(in, text);) {
            if (text.starts_with("replacement.")) {
                lines.push_back(text);
            }
        }
        return lines;
    }

    // How many replacement requests the table makes: every row but the added method.
    static std::string requests() {
        // Skipped rows count as well. On a Modern device the UIStatusBar row finds no class, yet
        // the expected number stays 63 - 1 = 62, because the report counts requests and not
        // successes.
        return std::to_string(std::ranges::count(kRows, false, &TableRow::added));
    }

    // The rows that override an inherited method, as "hooks.inherited" lists them.
    static std::string inheritedRows() {
        // Names are joined by single spaces in table order, with no space at either end, so the
        // text starts "UIButtonLabel.setTextColor: UIButtonLabel.textColor
        // UITableViewLabel.setTextColor:". The comparison is on the exact string, so order matters
        // here too.
        std::string text;
        for (const TableRow& row : kRows) {
            if (row.inherited) {
                text += (text.empty() ? "" : " ") + row.method;
            }
        }
        return text;
    }

    TempDevice dev_;
    // Overwritten by each launch(), so replacements() must be called before a second launch if the
    // first one's lines are wanted.
    std::string out_;
};

TEST_F(Startup, WithoutPreferencesNothingIsReplacedButThePaletteIsResolved) {
    Report r = launch({}, "");
    EXPECT_EQ(r["loader.nyxtone"], "loaded");
    EXPECT_EQ(r["hooks.attempted"], "0");
    // rfind with position 0 can match only at the start, so this is a prefix test. A missing
    // report line reads as an empty string through operator[] and fails here instead of throwing.
    EXPECT_EQ(r["bundle.load.1"].rfind("by Messenger: ", 0), 0u) << "the add-on loaded nothing";
    EXPECT_EQ(r["appearance.UINavigationBar.titleTextAttributes"], "unset");
    EXPECT_EQ(r["appearance.UINavigationBar.tintColor"], "unset");
    EXPECT_EQ(r["appearance.UITabBar.barTintColor"], "unset");
    // Bars made after start-up hold UIKit's own values.
    EXPECT_EQ(r["bar.navigation.titleColor"], "unset");
    EXPECT_EQ(r["bar.navigation.tintColor"], "#007AFF") << "the window's default tint";
    EXPECT_EQ(r["bar.tab.barTintColor"], "nil");
    EXPECT_EQ(r["palette.bgColor"], "#0B0F14");
    EXPECT_EQ(r["palette.darkerBgColor"], "#121D27") << "from the shipped midnight theme";
    EXPECT_EQ(r["palette.theme"], "midnight");
    // Messenger as it is.
    EXPECT_EQ(r["messenger.MNM4LocalSwitch.isOff"], "YES");
    EXPECT_EQ(r["messenger.MIGConfiguration.usesDarkMode"], "NO");
    EXPECT_EQ(r["messenger.MIGDefaultConfiguration.toggle"], "NO -> YES");
    EXPECT_EQ(r["messenger.MNDarkModeSettings.darkModeEnabled"], "NO");
    EXPECT_EQ(r["messenger.MNUserSettings.dark_mode_enabled"], "0");
    // The two arguments are M4 and dark mode. These unmodified light and dark themes are the
    // baseline for MessengerDarkModeIsForcedAndThemedFromThePalette, where both calls must give
    // the same result.
    EXPECT_EQ(r["messenger.MIGAppConfiguration.theme(NO,NO)"],
              "primaryColor:#19A3FF redColor:#FA3E3E greenColor:#42B72A purpleColor:#A033FF "
              "backgroundColor:#FFFFFF");
    EXPECT_EQ(r["messenger.MIGAppConfiguration.theme(YES,YES)"],
              "primaryColor:#0084FF redColor:#FF5C5C greenColor:#31A24C purpleColor:#A033FF "
              "backgroundColor:#000000");
    EXPECT_EQ(r["messenger.MNColors.messengerBlueColor"], "#0084FF");
}

TEST_F(Startup, DisabledInThePreferencesIsTheSame) {
    // Choosing a theme other than midnight shows that the preferences are read and the palette
    // resolved from them even though the add-on is off. Had the file been ignored, bgColor would
    // be midnight's #0B0F14.
    Report r = launch({}, prefs("<key>enabled</key><false/>" + str("theme", "dusk")));
    EXPECT_EQ(r["hooks.attempted"], "0");
    EXPECT_EQ(r["palette.bgColor"], "#1B1D2A");
    EXPECT_EQ(r["appearance.UITabBar.barTintColor"], "unset");
}

TEST_F(Startup, EnabledAttemptsEveryRowInOrderAndSetsTheBars) {
    Report r = launch({}, prefs(on("enabled")));
    std::vector<std::string> expected;
    for (const TableRow& row : kRows) {
        expected.push_back(row.expected());
    }
    // No system version file is written, so the device counts as Modern, which is also the default
    // of expected(): the UIStatusBar row is skipped and the _UIStatusBar row replaced.
    EXPECT_EQ(replacements(), expected);
    EXPECT_EQ(r["hooks.attempted"], requests());
    EXPECT_EQ(r["hooks.inherited"], inheritedRows());
    EXPECT_EQ(r["bundle.load.1"].rfind("by the add-ons: ", 0), 0u) << r["bundle.load.1"];
    // count() is used because operator[] would insert the key and so make a later check for its
    // absence fail.
    EXPECT_FALSE(r.count("bundle.load.2")) << "loaded once";
    EXPECT_EQ(r["appearance.UINavigationBar.titleTextAttributes"],
              "NSForegroundColorAttributeName:#FDFDFD");
    EXPECT_EQ(r["appearance.UINavigationBar.tintColor"], "#FDFDFD");
    EXPECT_EQ(r["appearance.UITabBar.barTintColor"], "#0B0F14");
    // A bar made after start-up takes the proxies' values when it enters a window.
    EXPECT_EQ(r["bar.navigation.titleColor"], "#FDFDFD");
    EXPECT_EQ(r["bar.navigation.tintColor"], "#FDFDFD");
    EXPECT_EQ(r["bar.tab.barTintColor"], "#0B0F14");
}

TEST_F(Startup, MessengerDarkModeIsForcedAndThemedFromThePalette) {
    Report r = launch({}, prefs(on("enabled")));
    EXPECT_EQ(r["messenger.MNM4LocalSwitch.isOff"], "NO");
    EXPECT_EQ(r["messenger.MIGConfiguration.usesDarkMode"], "YES");
    // Toggling leaves the value at YES, whereas without the add-on the same call goes from NO to
    // YES.
    EXPECT_EQ(r["messenger.MIGDefaultConfiguration.toggle"], "YES -> YES");
    EXPECT_EQ(r["messenger.MNDarkModeSettings.darkModeEnabled"], "YES");
    EXPECT_EQ(r["messenger.MNUserSettings.dark_mode_enabled"], "1") << "stored as NO";
    // The dark red and the M4 green: Messenger was asked for the dark M4 theme.
    const std::string themed = "primaryColor:#63A9C3 redColor:#FF5C5C greenColor:#31A24C "
                               "purpleColor:#63A9C3 backgroundColor:#0B0F14";
    // Asking for the light, non-M4 theme must still yield red #FF5C5C and green #31A24C, the
    // values that only the (YES,YES) theme has without the add-on. The other three colours come
    // from the palette.
    EXPECT_EQ(r["messenger.MIGAppConfiguration.theme(NO,NO)"], themed);
    EXPECT_EQ(r["messenger.MIGAppConfiguration.theme(YES,YES)"], themed);
    EXPECT_EQ(r["messenger.MNColors.messengerBlueColor"], "#63A9C3");
    EXPECT_EQ(r["messenger.MNColors.messengerLightBlueColor"], "#63A9C3");
    EXPECT_EQ(r["messenger.MNColors.darkGrayColor"], "#121D27");
    EXPECT_EQ(r["messenger.MNColors.lightBackgroundColor"], "#F4F4F4");
}

TEST_F(Startup, AMissingClassSkipsOnlyItsRow) {
    install::Options options;
    options.missingClasses = {"MNM4LocalSwitch"};
    Report r = launch(options, prefs(on("enabled")));
    std::vector<std::string> lines = replacements();
    // Fatal on purpose: the loop reads lines[i] for each row, so a short list would be read out of
    // bounds. A skipped row still prints a line, which keeps the two lists aligned.
    ASSERT_EQ(lines.size(), kRows.size());
    for (size_t i = 0; i < kRows.size(); ++i) {
        if (kRows[i].method == "MNM4LocalSwitch.isOff") {
            EXPECT_EQ(lines[i], "replacement.(nil).isOff = skipped (no such class)");
        } else {
            EXPECT_EQ(lines[i], kRows[i].expected());
        }
    }
    EXPECT_EQ(r["messenger.MNM4LocalSwitch.isOff"], "missing");
    EXPECT_EQ(r["messenger.MIGConfiguration.usesDarkMode"], "YES");
}

// The added method's line names its class even when the class is missing:
// the report looks the class up itself.
TEST_F(Startup, AMissingRichTextStateSkipsOnlyTheAddedMethod) {
    install::Options options;
    options.missingClasses = {"FBRichTextState"};
    // The returned map is dropped, since only the printed lines stored in out_ are examined.
    launch(options, prefs(on("enabled")));
    std::vector<std::string> lines = replacements();
    ASSERT_EQ(lines.size(), kRows.size());
    for (size_t i = 0; i < kRows.size(); ++i) {
        if (kRows[i].added) {
            EXPECT_EQ(lines[i],
                      "replacement.FBRichTextState.updateTextColor = skipped (no such class)");
        } else {
            EXPECT_EQ(lines[i], kRows[i].expected());
        }
    }
}

TEST_F(Startup, WithoutTheFrameworkOnlyUIKitRowsInstall) {
    install::Options options;
    options.framework = false;
    Report r = launch(options, prefs(on("enabled")));
    std::vector<std::string> lines = replacements();
    ASSERT_EQ(lines.size(), kRows.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (kRows[i].messengers) {
            // The reason in the brackets is left open because it can differ by row. UIImage exists
            // without the framework and lacks only the category method, while rows such as
            // MNSettingsCell have no class at all.
            EXPECT_NE(lines[i].find(" = skipped ("), std::string::npos) << lines[i];
        } else {
            EXPECT_EQ(lines[i], kRows[i].expected());
        }
    }
    EXPECT_FALSE(r.count("bundle.load.1")) << "no bundle to load";
    // The tab bar colour is set even though the framework could not be loaded, so start-up did not
    // stop at that point.
    EXPECT_EQ(r["appearance.UITabBar.barTintColor"], "#0B0F14") << "the routine went on";
}

TEST_F(Startup, AnAlreadyLoadedFrameworkIsNotLoadedAgain) {
    Report r = launch({}, prefs(on("enabled")), {"--preload-framework"});
    EXPECT_EQ(r["bundle.load.1"].rfind("by Messenger before the add-ons: ", 0), 0u);
    EXPECT_FALSE(r.count("bundle.load.2")) << r["bundle.load.2"];
    EXPECT_EQ(replacements().size(), kRows.size());
    EXPECT_EQ(r["hooks.attempted"], requests());
}

// The device's system version decides which status bar class exists, so
// each status bar row is seen working alone: the other is skipped, and the
// status bar the app shows is white with the add-on, black without it.
struct SystemCase {
    const char* name;
    // A whole value element rather than bare text, so that a case can supply the wrong type, as
    // NotAString does.
    const char* version; // the value under ProductVersion; nullptr: no file
    System system;
    const char* statusBarClass;
};

// Startup supplies the device and launch(), WithParamInterface supplies GetParam(), and TEST_P
// needs both in one class.
class StatusBarSystem : public Startup, public testing::WithParamInterface<SystemCase> {
protected:
    // Runs before the test body and therefore before launch() installs the device, so the checks
    // also depend on installation leaving this file in place.
    void SetUp() override {
        if (GetParam().version) {
            dev_.write("/System/Library/CoreServices/SystemVersion.plist",
                       prefs(std::string("<key>ProductVersion</key>") + GetParam().version));
        }
    }
};

TEST_P(StatusBarSystem, OnlyTheSystemsStatusBarRowIsInstalled) {
    Report r = launch({}, prefs(on("enabled")));
    std::vector<std::string> expected;
    for (const TableRow& row : kRows) {
        expected.push_back(row.expected(GetParam().system));
    }
    EXPECT_EQ(replacements(), expected);
    EXPECT_EQ(r["bar.status.class"], GetParam().statusBarClass);
    // White is expected for both kinds of system, which shows that the one installed row does the
    // work on its own.
    EXPECT_EQ(r["bar.status.foregroundColor"], "#FFFFFF");
}

TEST_P(StatusBarSystem, WithoutTheAddOnTheStatusBarIsDark) {
    Report r = launch({}, prefs("<key>enabled</key><false/>"));
    EXPECT_EQ(r["bar.status.class"], GetParam().statusBarClass);
    EXPECT_EQ(r["bar.status.foregroundColor"], "#000000");
}

using testsupport::PrintTo;

// 12.4 and 13.0 stand on either side of the change of class. Anything that gives no usable version
// string falls to Modern: a missing file, a word, and even the integer 12, although the string
// "12.4" gives Legacy.
const SystemCase kSystems[] = {
    {"Version11", "<string>11.2.6</string>", System::Legacy, "UIStatusBar"},
    {"Version12", "<string>12.4</string>", System::Legacy, "UIStatusBar"},
    {"Version13", "<string>13.0</string>", System::Modern, "_UIStatusBar"},
    {"Version14", "<string>14.8.1</string>", System::Modern, "_UIStatusBar"},
    {"NoFile", nullptr, System::Modern, "_UIStatusBar"},
    {"NotAVersion", "<string>twelve</string>", System::Modern, "_UIStatusBar"},
    {"NotAString", "<integer>12</integer>", System::Modern, "_UIStatusBar"},
};
// The last argument makes the test names from the cases, and GoogleTest requires such names to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Devices, StatusBarSystem, testing::ValuesIn(kSystems),
                         testsupport::caseName<SystemCase>);

// With noctisIntegration on, the add-on's own switch is not enough: it also needs the other
// tweak's library to be present and that tweak's settings to say enabled. The first and third
// cases have the add-on enabled and still expect "0".
TEST_F(Startup, NoctisRule) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        bool active;
    };
    const std::string dylibs = "/Library/MobileSubstrate/DynamicLibraries/";
    const std::string noctis12Prefs =
        "/var/mobile/Library/Preferences/com.laughingquoll.noctis12prefs.settings.plist";
    const Case cases[] = {
        {"not installed", {}, false},
        {"installed and on",
         {{dylibs + "Noctis12.dylib", ""}, {noctis12Prefs, prefs(on("enabled"))}},
         true},
        {"installed and off",
         {{dylibs + "Noctis12.dylib", ""}, {noctis12Prefs, prefs("<key>enabled</key><false/>")}},
         false},
    };
    for (const Case& c : cases) {
        // A new device for each case, instead of dev_ and launch(), keeps the library and settings
        // written for one case from being found by the next.
        TempDevice dev;
        ASSERT_EQ(install::installDevice(dev.root(), {}), "");
        dev.write(kPrefs, prefs(on("enabled") + on("noctisIntegration")));
        for (const auto& [path, contents] : c.files) {
            dev.write(path, contents);
        }
        ChildResult run =
            runChild({NYX_MESSENGER_EXECUTABLE, "--device-root", dev.root(), "--report"});
        Report r = parseReport(run.out);
        EXPECT_EQ(r["hooks.attempted"], c.active ? requests() : "0") << c.name;
    }
}

// Palette colours are made before the colour constructor is replaced, so the
// accent values a user may choose come through unchanged.
TEST_F(Startup, PaletteColoursWithMessengersAccentValuesStayAsResolved) {
    // The first two values are Messenger's own primary colours from its light and dark themes.
    // With custom colours on, backgroundColor becomes bgColor, secondaryColor becomes
    // darkerBgColor and textColor becomes mainTextColor, and each must be reported exactly as
    // typed.
    Report r =
        launch({}, prefs(on("enabled") + on("useCustomColors") + str("backgroundColor", "#19A3FF") +
                         str("secondaryColor", "#0084FF") + str("textColor", "#333333")));
    EXPECT_EQ(r["palette.bgColor"], "#19A3FF");
    EXPECT_EQ(r["palette.darkerBgColor"], "#0084FF");
    EXPECT_EQ(r["palette.mainTextColor"], "#333333");
    EXPECT_EQ(r["messenger.MNColors.darkGrayColor"], "#0084FF") << "made after: remapped";
}

// No package or app is installed on this device. The exit status tells the two refusals apart: 1
// for a device without Messenger, 2 for an argument the program does not know.
TEST(MessengerApp, RefusesADeviceWithoutIt) {
    TempDevice dev;
    ChildResult r = runChild({NYX_MESSENGER_EXECUTABLE, "--device-root", dev.root(), "--report"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("not installed"), std::string::npos) << r.err;
    EXPECT_EQ(runChild({NYX_MESSENGER_EXECUTABLE, "--bogus"}).status, 2);
}

} // namespace
