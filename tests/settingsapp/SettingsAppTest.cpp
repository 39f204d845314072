// The Settings app as a user drives it, each command a fresh process on a
// temporary device that holds the tests' preference bundle (fixtures/ and
// FixturePanes.cpp): its entries, what a pane shows, values set through the
// pane's setter, taps on buttons, links and list items, refusals, entries
// that cannot be opened (hostile ones among them) and the pane's picture.
#include "../preferences/Oracle.h"
#include "../support/CairoPixels.h"
#include "SettingsDevice.h"

#include <cairo.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using prefstest::plistlibReads;
using settingstest::SettingsDevice;

constexpr const char* kFile = "/var/mobile/Library/Preferences/com.example.fixture.plist";

class SettingsApp : public testing::Test {
protected:
    SettingsDevice device_;
};

TEST_F(SettingsApp, ListsTheEntriesWithTheirBundlesAndControllers) {
    const ChildResult r = device_.settings({"list"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Fixture\tbundle /Library/PreferenceBundles/Fixture.bundle\tcontroller "
                     "FixtureRootController\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(SettingsApp, ShowsTheRowsOfAPaneWithTheirValues) {
    const ChildResult r = device_.settings({"show", "Fixture"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "group \"General\"\n"
                     "  switch \"Enabled\" = on\n"
                     "  list \"Theme\" = \"Midnight\"\n"
                     "  list \"Size\" = \"Large\"\n"
                     "  edit text \"Nickname\" = \"Sam\"\n"
                     "  switch \"Notify\" = off\n"
                     "  footer \"Takes effect after a respring.\"\n"
                     "group \"\"\n"
                     "  link \"More\"\n"
                     "  button \"Ping\"\n"
                     "  button \"Open Page\"\n"
                     "  button \"Broken\"\n"
                     "  button \"Title\"\n"
                     "  static text \"Made by the fixture\"\n");
}

// --- set ---------------------------------------------------------------------

struct SetCase {
    const char* name;
    const char* label;
    const char* typed;
    const char* stored;  // the file, as plistlib reads it
    const char* journal; // what the pane's setter was handed
    const char* shown;   // the row in `show` afterwards
};
void PrintTo(const SetCase& c, std::ostream* os) {
    *os << c.name;
}

class SetValue : public SettingsApp, public testing::WithParamInterface<SetCase> {};

TEST_P(SetValue, GoesThroughThePanesSetterAndShowsInThePane) {
    const SetCase& c = GetParam();
    const ChildResult r = device_.settings({"set", "Fixture", c.label, c.typed});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(plistlibReads(device_.temp(), kFile), c.stored);
    EXPECT_EQ(device_.journal(), std::string(c.journal) + "\n");
    const ChildResult shown = device_.settings({"show", "Fixture"});
    EXPECT_NE(shown.out.find(std::string("  ") + c.shown + "\n"), std::string::npos) << shown.out;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SetValue,
    testing::Values(SetCase{"SwitchOff", "Enabled", "off", R"({"enabled": false})", "set enabled 0",
                            "switch \"Enabled\" = off"},
                    SetCase{"SwitchFalseInCapitals", "Enabled", "FALSE", R"({"enabled": false})",
                            "set enabled 0", "switch \"Enabled\" = off"},
                    SetCase{"SwitchOne", "Notify", "1", R"({"notify": true})", "set notify 1",
                            "switch \"Notify\" = on"},
                    SetCase{"ListByTitleStoresTheValue", "Theme", "OLED", R"({"theme": "oled"})",
                            "set theme oled", "list \"Theme\" = \"OLED\""},
                    SetCase{"ListByValue", "Theme", "dimgrey", R"({"theme": "dimgrey"})",
                            "set theme dimgrey", "list \"Theme\" = \"Dim \\\"Grey\\\"\""},
                    SetCase{"ListByTitleInAnyCase", "Theme", "dim \"GREY\"",
                            R"({"theme": "dimgrey"})", "set theme dimgrey",
                            "list \"Theme\" = \"Dim \\\"Grey\\\"\""},
                    SetCase{"ListOfNumbersStoresTheNumber", "Size", "Small", R"({"size": 1})",
                            "set size 1", "list \"Size\" = \"Small\""},
                    SetCase{"EditText", "Nickname", "Alex \"Lex\" Doe",
                            R"({"nickname": "Alex \"Lex\" Doe"})", "set nickname Alex \"Lex\" Doe",
                            "edit text \"Nickname\" = \"Alex \\\"Lex\\\" Doe\""}),
    [](const testing::TestParamInfo<SetCase>& c) { return std::string(c.param.name); });

TEST_F(SettingsApp, ASetKeepsTheOtherEntriesOfTheFile) {
    ASSERT_EQ(device_.settings({"set", "Fixture", "Theme", "OLED"}).status, 0);
    ASSERT_EQ(device_.settings({"set", "Fixture", "Enabled", "off"}).status, 0);
    EXPECT_EQ(plistlibReads(device_.temp(), kFile), R"({"enabled": false, "theme": "oled"})");
}

// After "--" the words are the command's, so that a value may look like an option.
TEST_F(SettingsApp, AValueThatLooksLikeAnOptionFollowsTheSeparator) {
    const ChildResult r = device_.settings({"--", "set", "Fixture", "Nickname", "--out"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(plistlibReads(device_.temp(), kFile), R"({"nickname": "--out"})");
    const ChildResult in = device_.settings({"set", "Fixture", "Nickname", "--", "-v"});
    ASSERT_EQ(in.status, 0) << in.err;
    EXPECT_EQ(plistlibReads(device_.temp(), kFile), R"({"nickname": "-v"})");
}

// --- tap ---------------------------------------------------------------------

TEST_F(SettingsApp, AButtonSendsItsActionToThePane) {
    EXPECT_EQ(device_.settings({"tap", "Fixture", "Ping"}).status, 0);
    EXPECT_EQ(device_.settings({"tap", "Fixture", "Open Page"}).status, 0);
    EXPECT_EQ(device_.settings({"tap", "Fixture", "page"}).status, 0); // by its id
    EXPECT_EQ(device_.journal(), "ping\nopenPage: Open Page\nopenPage: Open Page\n");
}

// The root pane is opened through a specifier whose "label" is the entry's
// title, a child pane through the link's.
TEST_F(SettingsApp, APaneKnowsTheTitleItWasOpenedUnder) {
    EXPECT_EQ(device_.settings({"tap", "Fixture", "Title"}).status, 0);
    EXPECT_EQ(device_.settings({"tap", "Fixture/More", "Title"}).status, 0);
    EXPECT_EQ(device_.settings({"tap", "Fixture/More/Deeper", "Title"}).status, 0);
    EXPECT_EQ(device_.journal(), "title Fixture\ntitle More\ntitle Deeper\n");
}

TEST_F(SettingsApp, ALinkOpensItsPaneAndPanesAreNamedByThePathOfLinks) {
    const ChildResult tapped = device_.settings({"tap", "Fixture", "More"});
    EXPECT_EQ(tapped.status, 0) << tapped.err;
    EXPECT_EQ(tapped.out, "opened Fixture/More\n");
    const ChildResult deeper = device_.settings({"show", "Fixture/More/Deeper"});
    EXPECT_EQ(deeper.status, 0) << deeper.err;
    EXPECT_EQ(deeper.out, "group \"Keyboard\"\n"
                          "  switch \"Dark keyboard\" = off\n"
                          "  link \"Deeper\"\n"
                          "  button \"Title\"\n");
    // A child pane stores through its own (the framework's) setter.
    ASSERT_EQ(device_.settings({"set", "Fixture/More", "Dark keyboard", "on"}).status, 0);
    EXPECT_EQ(plistlibReads(device_.temp(), kFile), R"({"darkKeyboard": true})");
    EXPECT_EQ(device_.journal(), "");
}

TEST_F(SettingsApp, AListItemTappedInTheListsPaneStoresItsValue) {
    const ChildResult tapped = device_.settings({"tap", "Fixture/Theme", "OLED"});
    EXPECT_EQ(tapped.status, 0) << tapped.err;
    EXPECT_EQ(plistlibReads(device_.temp(), kFile), R"({"theme": "oled"})");
    EXPECT_EQ(device_.journal(), "set theme oled\n");
    EXPECT_EQ(device_.settings({"show", "Fixture/Theme"}).out,
              "  list item \"Midnight\"\n"
              "  list item \"OLED\" = chosen\n"
              "  list item \"Dim \\\"Grey\\\"\"\n");
}

// --- refusals ----------------------------------------------------------------

struct Refusal {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* err;
};
void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

const char* const kHint = "\nRun with --help for more information.\n";

class Refused : public SettingsApp, public testing::WithParamInterface<Refusal> {};

TEST_P(Refused, SaysWhyOnTheStandardErrorAndChangesNothing) {
    const Refusal& c = GetParam();
    const ChildResult r = device_.settings(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.status == 2 ? std::string(c.err) + kHint : std::string(c.err));
    EXPECT_FALSE(fs::exists(device_.temp().host(kFile)));
    EXPECT_EQ(device_.journal(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Refused,
    testing::Values(
        Refusal{"SwitchTakesNoOtherWord",
                {"set", "Fixture", "Enabled", "maybe"},
                1,
                "Settings: Fixture: Enabled: a switch takes on, off, true, false, 1 or 0, not "
                "\"maybe\"\n"},
        Refusal{"ListTakesOnlyItsChoices",
                {"set", "Fixture", "Theme", "Neon"},
                1,
                "Settings: Fixture: Theme: no choice \"Neon\" (the choices are \"Midnight\" "
                "(midnight), \"OLED\" (oled), \"Dim \\\"Grey\\\"\" (dimgrey))\n"},
        Refusal{"NoSuchRow",
                {"set", "Fixture", "Volume", "3"},
                1,
                "Settings: Fixture: no row \"Volume\"\n"},
        Refusal{"AGroupIsNotARow",
                {"tap", "Fixture", "General"},
                1,
                "Settings: Fixture: no row \"General\"\n"},
        Refusal{"NoSuchPane",
                {"show", "Elsewhere"},
                1,
                "Settings: no pane \"Elsewhere\" (the panes are \"Fixture\")\n"},
        Refusal{"NoSuchLink",
                {"show", "Fixture/Nowhere"},
                1,
                "Settings: Fixture: no link \"Nowhere\"\n"},
        Refusal{"APathThroughASwitch",
                {"show", "Fixture/Enabled"},
                1,
                "Settings: Fixture: \"Enabled\" is a switch, not a link\n"},
        Refusal{"AnEmptyPartOfAPath",
                {"show", "Fixture/More/"},
                1,
                "Settings: Fixture/More: no link \"\"\n"},
        Refusal{"AButtonHasNoValue",
                {"set", "Fixture", "Ping", "on"},
                1,
                "Settings: Fixture: Ping: a button has no value to set\n"},
        Refusal{"StaticTextHasNoValue",
                {"set", "Fixture", "Made by the fixture", "x"},
                1,
                "Settings: Fixture: Made by the fixture: a static text has no value to set\n"},
        Refusal{"ATappedSwitchDoesNothing",
                {"tap", "Fixture", "Enabled"},
                1,
                "Settings: Fixture: Enabled: a switch does nothing when tapped; set its value "
                "with set\n"},
        Refusal{"AnActionThePaneLacks",
                {"tap", "Fixture", "Broken"},
                1,
                "Settings: Fixture: Broken: the button's action noSuchAction is not a method of "
                "its pane\n"},
        Refusal{"NoCommand",
                {},
                2,
                "Settings: a command is required: list, show, set or tap (or --screenshot)"},
        Refusal{"UnknownCommand",
                {"open", "Fixture"},
                2,
                "Settings: unknown command \"open\" (the commands are list, show, set, tap)"},
        Refusal{"SetWithoutAValue",
                {"set", "Fixture", "Enabled"},
                2,
                "Settings: the command is \"set PANE LABEL VALUE\""},
        Refusal{"ScreenshotWithoutOut",
                {"--screenshot", "Fixture"},
                2,
                "Settings: --screenshot needs --out FILE.png"},
        Refusal{"ScreenshotWithACommand",
                {"--screenshot", "Fixture", "--out", "x.png", "list"},
                2,
                "Settings: --screenshot takes no command"}),
    [](const testing::TestParamInfo<Refusal>& c) { return std::string(c.param.name); });

TEST_F(SettingsApp, AnEmptyDeviceRootIsRefused) {
    const ChildResult r = runChild({NYX_SETTINGS_EXECUTABLE, "--device-root", "", "list"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, std::string("Settings: --device-root needs a folder") + kHint);
}

// --- entries that cannot be opened -------------------------------------------

struct BrokenEntry {
    const char* name;
    const char* entry;  // the "entry" dictionary's XML
    const char* reason; // after "Settings: /Library/PreferenceLoader/Preferences/Other.plist: "
};
void PrintTo(const BrokenEntry& c, std::ostream* os) {
    *os << c.name;
}

// OUTSIDE stands for the host folder that holds the outside bundle.
std::string withOutside(std::string text, const std::string& outside) {
    for (size_t at; (at = text.find("OUTSIDE")) != std::string::npos;) {
        text.replace(at, 7, outside);
    }
    return text;
}

class Broken : public SettingsApp, public testing::WithParamInterface<BrokenEntry> {};

// The entry is said, with its file and why, and the fixture's entry works.
TEST_P(Broken, IsSaidWithItsPathAndTheOthersStillWork) {
    const BrokenEntry& c = GetParam();
    const std::string outside = device_.layOutOutsideBundle();
    device_.temp().write(std::string(settingstest::kEntryFolder) + "/Other.plist",
                         settingstest::plistXml(withOutside(c.entry, outside)));
    const ChildResult r = device_.settings({"list"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Fixture\tbundle /Library/PreferenceBundles/Fixture.bundle\tcontroller "
                     "FixtureRootController\n");
    EXPECT_EQ(r.err, std::string("Settings: /Library/PreferenceLoader/Preferences/Other.plist: ") +
                         withOutside(c.reason, outside) + "; the entry is left out\n");
    EXPECT_EQ(device_.settings({"set", "Fixture", "Enabled", "off"}).status, 0);
}

#define ENTRY(body) "<key>entry</key><dict>" body "</dict>"
#define LABEL "<key>label</key><string>Broken</string>"

INSTANTIATE_TEST_SUITE_P(
    Entries, Broken,
    testing::Values(
        BrokenEntry{"MissingBundle", ENTRY(LABEL "<key>bundle</key><string>Absent</string>"),
                    "no bundle /Library/PreferenceBundles/Absent.bundle"},
        BrokenEntry{"BundleWithoutExecutable",
                    ENTRY(LABEL "<key>bundle</key><string>Empty</string>"),
                    "the bundle /Library/PreferenceBundles/Empty.bundle does not load: no "
                    "executable"},
        BrokenEntry{"ExecutableThatIsNotALibrary",
                    ENTRY(LABEL "<key>bundle</key><string>Junk</string>"),
                    "the bundle /Library/PreferenceBundles/Junk.bundle does not load: "
                    "/Library/PreferenceBundles/Junk.bundle/Junk: not an ELF file"},
        BrokenEntry{"NoControllerClass",
                    ENTRY(LABEL "<key>bundle</key><string>Fixture</string>"
                                "<key>detail</key><string>NoSuchController</string>"),
                    "\"NoSuchController\" is not a pane class of "
                    "/Library/PreferenceBundles/Fixture.bundle"},
        BrokenEntry{
            "AClassThatIsNoPane",
            ENTRY(LABEL "<key>bundle</key><string>Fixture</string>"
                        "<key>detail</key><string>NSObject</string>"),
            "\"NSObject\" is not a pane class of /Library/PreferenceBundles/Fixture.bundle"},
        BrokenEntry{"NoPrincipalClass", ENTRY(LABEL "<key>bundle</key><string>Nameless</string>"),
                    "neither the entry nor the bundle /Library/PreferenceBundles/Nameless.bundle "
                    "names a pane class"},
        BrokenEntry{"NoLabel", ENTRY("<key>bundle</key><string>Fixture</string>"),
                    "the entry has no \"label\""},
        BrokenEntry{"LabelTakenByAnEarlierEntry",
                    ENTRY("<key>label</key><string>Fixture</string>"
                          "<key>bundle</key><string>Fixture</string>"),
                    "an earlier entry has the label \"Fixture\""},
        BrokenEntry{"LabelWithASlash",
                    ENTRY("<key>label</key><string>A/B</string>"
                          "<key>bundle</key><string>Fixture</string>"),
                    "the label \"A/B\" holds a \"/\", which separates the panes of a pane's name"},
        BrokenEntry{"NotAnEntry", "<key>items</key><array/>",
                    "not a property list with an \"entry\" dictionary"},
        // Hostile entries: a folder of the host that holds a loadable bundle
        // (SettingsDevice::layOutOutsideBundle) is out of their reach.
        BrokenEntry{"BundleNameClimbingOut",
                    ENTRY(LABEL "<key>bundle</key><string>../../../../../../../../../"
                                "OUTSIDE/Outside</string>"),
                    "the bundle \"../../../../../../../../../OUTSIDE/Outside\" is not a name of a "
                    "bundle in /Library/PreferenceBundles"},
        BrokenEntry{"AbsoluteBundlePath",
                    ENTRY(LABEL "<key>bundle</key><string>OUTSIDE/Outside</string>"),
                    "the bundle \"OUTSIDE/Outside\" is not a name of a bundle in "
                    "/Library/PreferenceBundles"},
        BrokenEntry{"LinkLeadingOut", ENTRY(LABEL "<key>bundle</key><string>Outward</string>"),
                    "no bundle /Library/PreferenceBundles/Outward.bundle"},
        BrokenEntry{"RelativeLinkLeadingOut",
                    ENTRY(LABEL "<key>bundle</key><string>Upward</string>"),
                    "no bundle /Library/PreferenceBundles/Upward.bundle"}),
    [](const testing::TestParamInfo<BrokenEntry>& c) { return std::string(c.param.name); });

// An entry file that would block a reader, or one far larger than an entry,
// is refused at once, without waiting on it or reading it whole.
TEST_F(SettingsApp, AnEntryThatIsAFifoOrHugeIsLeftOutAtOnce) {
    const std::string folder = device_.temp().host(settingstest::kEntryFolder);
    ASSERT_EQ(mkfifo((folder + "/Fifo.plist").c_str(), 0644), 0);
    std::ofstream(folder + "/Huge.plist")
        << settingstest::plistXml("<key>entry</key><dict><key>label</key><string>" +
                                  std::string(8 << 20, 'x') + "</string></dict>");
    const ChildResult r =
        runChild({NYX_SETTINGS_EXECUTABLE, "--device-root", device_.temp().root(), "list"},
                 std::chrono::seconds(20));
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Fixture\tbundle /Library/PreferenceBundles/Fixture.bundle\tcontroller "
                     "FixtureRootController\n");
    const char* const kEnd =
        ": not a property list with an \"entry\" dictionary; the entry is left out\n";
    EXPECT_EQ(r.err, std::string("Settings: /Library/PreferenceLoader/Preferences/Fifo.plist") +
                         kEnd + "Settings: /Library/PreferenceLoader/Preferences/Huge.plist" +
                         kEnd);
}

// --- the picture -------------------------------------------------------------

// 375 x 812 points at the device's scale of 2: the bar over the grouped
// table, whose background shows in the first group's gap, then the white
// row of "Enabled" with the switch's track in the system's on colour.
TEST_F(SettingsApp, ThePaneIsDrawnUnderItsBarAtTheDevicesSize) {
    const std::string png = device_.temp().host("/shot.png");
    const ChildResult r = device_.settings({"--screenshot", "Fixture", "--out", png});
    ASSERT_EQ(r.status, 0) << r.err;
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(image), 750);
    EXPECT_EQ(cairo_image_surface_get_height(image), 1624);
    constexpr int kTable = 88 * 2;
    EXPECT_EQ(cairoPixel(image, 10, kTable + 10), 0xFFEFEFF4u);
    EXPECT_EQ(cairoPixel(image, 10, kTable + 2 * (35 + 44 + 22)), 0xFFFFFFFFu); // the Theme row
    const int trackX = 2 * (375 - 15 - 51 + 8);
    EXPECT_EQ(cairoPixel(image, trackX, kTable + 2 * (35 + 22)), 0xFF4CD964u);
    EXPECT_NE(cairoPixel(image, 10, 20), 0xFFEFEFF4u); // the bar, not the table
    cairo_surface_destroy(image);
}

} // namespace
