// Preferences, themes and the palette, resolved in-process from tables of
// preference and theme files, and the switches of a fresh process. The only
// method replaced here is +[NSDictionary dictionaryWithContentsOfFile:],
// passed through, to see who holds the preference dictionary.
#include "tweak/Palette.h"

#include "../support/CaseNames.h"
#include "../support/ChildProcess.h"
#include "../support/PaletteReset.h"
#include "../support/TempDevice.h"
#include "foundation/NSDictionary.h"
#include "substrate/Substrate.h"
#include "tweakutils/UIColor+Larkspan.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;
using testsupport::resetPalette;

using namespace nyxtone;

// These strings and the tables below are initialised at start-up in the order written. kCases and
// the later tables copy the strings, so a helper or constant has to stay above its first use in a
// table.
const std::string kPrefs = kPreferencePath;
const std::string kThemes = kThemePath;
// The cases write the two library paths with empty contents: only the file's presence matters, and
// it stands for an installed add-on. The on or off state comes from the settings files below.
const std::string kNoctis12 = "/Library/MobileSubstrate/DynamicLibraries/Noctis12.dylib";
const std::string kNoctisXI = "/Library/MobileSubstrate/DynamicLibraries/NoctisXI.dylib";
const std::string kNoctis12Prefs =
    "/var/mobile/Library/Preferences/com.laughingquoll.noctis12prefs.settings.plist";
const std::string kNoctisXIPrefs = "/var/mobile/Library/Preferences/com.laughingquoll.noctis.plist";

// Puts the body in as it stands, with no escaping and no check, so it must already be well-formed
// XML. That also lets a case give a file an array as its root.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + body + "</plist>";
}

// Takes key() results joined end to end. The result is a complete document with header and plist
// element, whereas themeEntry writes its inner dict tags by hand because an entry sits inside
// another dictionary.
std::string dict(const std::string& entries) {
    return plist("<dict>" + entries + "</dict>");
}
// The value is raw XML, not text. Callers pass s(), yes or no, or a literal such as
// <integer>3</integer> when the case needs a value of the wrong type.
std::string key(const std::string& k, const std::string& valueXml) {
    return "<key>" + k + "</key>" + valueXml;
}
// The text is not escaped, so it must not contain an ampersand or a less-than sign.
std::string s(const std::string& v) {
    return "<string>" + v + "</string>";
}
const std::string yes = "<true/>";
const std::string no = "<false/>";

// One theme entry with all five colours.
std::string themeEntry(const std::string& name, const std::string& bg, const std::string& second,
                       const std::string& text, const std::string& bar, const std::string& tint) {
    // The key names here are the ones the resolver looks up in an entry. ShippedThemes below
    // checks the same five in the installed file.
    return key(name, "<dict>" + key("backgroundColor", s(bg)) + key("secondaryColor", s(second)) +
                         key("textColor", s(text)) + key("barColor", s(bar)) +
                         key("tintColor", s(tint)) + "</dict>");
}

// Its secondary colour is what tells this theme from the built-in palette: every other colour is
// the same. A case that expects kMidnightPalette therefore shows that the theme file was really
// used.
const std::string kMidnight =
    themeEntry("midnight", "#0b0f14", "#121d27", "#fdfdfd", "#0b0f14", "#63a9c3");
const std::string kDusk = themeEntry("dusk", "#1b1d2a", "#262a3b", "#e8e6f0", "#1c1c1c", "#b39ddb");
const std::string kStandardThemes = dict(kMidnight + kDusk);

// Both Noctis add-ons installed, each switched on or off in its own file,
// and the add-on enabled with the Noctis rule on.
std::map<std::string, std::string> bothNoctis(bool newerOn, bool olderOn) {
    // The two files use different keys for the same switch: "enabled" for Noctis12 and
    // "LQDDarkModeEnabled" for NoctisXI. With (false, true) the add-on ends up off, and with
    // (true, false) it stays on, so Noctis12 decides when both are there.
    return {{kPrefs, dict(key("enabled", yes) + key("noctisIntegration", yes))},
            {kNoctis12, ""},
            {kNoctisXI, ""},
            {kNoctis12Prefs, dict(key("enabled", newerOn ? yes : no))},
            {kNoctisXIPrefs, dict(key("LQDDarkModeEnabled", olderOn ? yes : no))}};
}

// Expected colours as upper-case "#RRGGBB" text, compared with what hex() returns. The rows fill
// the members by position, so their order must not change without changing every row.
struct Palette {
    std::string bg, darker, text, bar, bubble, tint;
};

// Darker background and bubble differ here, #0B0F14 against #121D27. Once a theme entry is used
// the two become the same colour, as in the two palettes below.
const Palette kBuiltIn{"#0B0F14", "#0B0F14", "#FDFDFD", "#0B0F14", "#121D27", "#63A9C3"};
const Palette kMidnightPalette{"#0B0F14", "#121D27", "#FDFDFD", "#0B0F14", "#121D27", "#63A9C3"};
const Palette kDuskPalette{"#1B1D2A", "#262A3B", "#E8E6F0", "#1C1C1C", "#262A3B", "#B39DDB"};

// One row of the table. The theme is the name as the preferences spell it, so "DuSK" is expected
// back as "DuSK" although the entry found is "dusk". A path left out of the files is not written,
// which is how a row says that a file does not exist.
struct Case {
    const char* name;
    std::map<std::string, std::string> files; // device path -> contents
    bool enabled;
    bool darkKeyboard;
    std::string theme;
    Palette palette;
};

// A null colour becomes "nil", so a colour that was not set shows up as a readable mismatch
// instead of a crash.
std::string hex(UIColor* c) {
    return c ? lk_hexStringFromColor(c)->text() : "nil";
}

// The switches and colours are globals of the nyxtone namespace, shared by all tests in this
// process. Resetting before and after keeps one row's result from becoming the next row's starting
// value.
class PaletteResolution : public testing::TestWithParam<Case> {
protected:
    void SetUp() override { resetPalette(); }
    void TearDown() override { resetPalette(); }
};

TEST_P(PaletteResolution, FromFiles) {
    const Case& c = GetParam();
    TempDevice dev;
    for (const auto& [path, contents] : c.files) {
        dev.write(path, contents);
    }
    // The files must be in place before this call, and it must come before resolvePalette: it
    // reads the preference file and keeps the dictionary that resolvePalette works from. The
    // enabled switch is checked after both steps because the Noctis rows expect it to be switched
    // off again.
    loadPreferences();
    resolvePalette();
    EXPECT_EQ(enabled, c.enabled);
    EXPECT_EQ(enableDarkKeyboard, c.darkKeyboard);
    // Fatal, because the next line dereferences the theme name.
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->text(), c.theme);
    EXPECT_EQ(hex(bgColor), c.palette.bg) << "bgColor";
    EXPECT_EQ(hex(darkerBgColor), c.palette.darker) << "darkerBgColor";
    EXPECT_EQ(hex(mainTextColor), c.palette.text) << "mainTextColor";
    EXPECT_EQ(hex(barColor), c.palette.bar) << "barColor";
    EXPECT_EQ(hex(incomingBubbleColor), c.palette.bubble) << "incomingBubbleColor";
    EXPECT_EQ(hex(tintColor), c.palette.tint) << "tintColor";
}

// Rows read: name, files, enabled, dark keyboard, theme name, palette. Fallbacks depend on where
// the colours come from. A theme entry with only a background of #202020 gets #0B0F14 for
// secondary and bar, #FDFDFD for text and tint, and a bubble that follows the secondary colour.
// Custom colours with no keys get a bar of #FDFDFD, a tint of #63A9C3 and keep the bubble #121D27.
const Case kCases[] = {
    {"NoFilesAtAll", {}, false, true, "midnight", kBuiltIn},
    {"NoPreferencesThemeFileSuppliesMidnight",
     {{kThemes, kStandardThemes}},
     false,
     true,
     "midnight",
     kMidnightPalette},
    {"EnabledWithNamedTheme",
     {{kPrefs, dict(key("enabled", yes) + key("theme", s("dusk")))}, {kThemes, kStandardThemes}},
     true,
     true,
     "dusk",
     kDuskPalette},
    {"ThemeNameInAnyCase",
     {{kPrefs, dict(key("theme", s("DuSK")))}, {kThemes, kStandardThemes}},
     false,
     true,
     "DuSK",
     kDuskPalette},
    {"EntryStoredWithCapitalsIsNeverFound",
     {{kPrefs, dict(key("theme", s("Dusk")))},
      {kThemes, dict(themeEntry("Dusk", "#111111", "#222222", "#333333", "#444444", "#555555"))}},
     false,
     true,
     "Dusk",
     kBuiltIn},
    // The edges of the letters: 'Z' (the last capital) and letters outside
    // ASCII lowercase like any other.
    {"ThemeNameWithCapitalZ",
     {{kPrefs, dict(key("theme", s("MidnightZ")))},
      {kThemes,
       dict(themeEntry("midnightz", "#1b1d2a", "#262a3b", "#e8e6f0", "#1c1c1c", "#b39ddb"))}},
     false,
     true,
     "MidnightZ",
     kDuskPalette},
    {"ThemeNameOutsideAscii",
     {{kPrefs, dict(key("theme", s("\u00C9CLAIR")))},
      {kThemes,
       dict(themeEntry("\u00E9clair", "#1b1d2a", "#262a3b", "#e8e6f0", "#1c1c1c", "#b39ddb"))}},
     false,
     true,
     "\u00C9CLAIR",
     kDuskPalette},
    {"UnknownThemeKeepsBuiltIns",
     {{kPrefs, dict(key("theme", s("nope")))}, {kThemes, kStandardThemes}},
     false,
     true,
     "nope",
     kBuiltIn},
    {"ThemeWithoutTintFallsBackToTextWhite",
     {{kPrefs, dict(key("theme", s("bare")))},
      {kThemes, dict(key("bare", "<dict>" + key("backgroundColor", s("#202020")) + "</dict>"))}},
     false,
     true,
     "bare",
     {"#202020", "#0B0F14", "#FDFDFD", "#0B0F14", "#0B0F14", "#FDFDFD"}},
    {"CustomColoursWithoutBarColourUseTextWhite",
     {{kPrefs, dict(key("useCustomColors", yes) + key("backgroundColor", s("#101010")) +
                    key("secondaryColor", s("#202020")) + key("textColor", s("#eeeeee")) +
                    key("tintColor", s("#ff0000")))},
      {kThemes, kStandardThemes}},
     false,
     true,
     "midnight",
     {"#101010", "#202020", "#EEEEEE", "#FDFDFD", "#121D27", "#FF0000"}},
    {"CustomColoursWithoutTintUseTheBuiltInTint",
     {{kPrefs, dict(key("useCustomColors", yes))}},
     false,
     true,
     "midnight",
     {"#0B0F14", "#0B0F14", "#FDFDFD", "#FDFDFD", "#121D27", "#63A9C3"}},
    {"CustomColoursIgnoreAMissingThemeFile",
     {{kPrefs, dict(key("useCustomColors", yes) + key("barColor", s("#010203")))}},
     false,
     true,
     "midnight",
     {"#0B0F14", "#0B0F14", "#FDFDFD", "#010203", "#121D27", "#63A9C3"}},
    {"NoDarkKeyboardKeyLeavesItOn",
     {{kPrefs, dict(key("enabled", yes))}},
     true,
     true,
     "midnight",
     kBuiltIn},
    {"DarkKeyboardSwitchedOff",
     {{kPrefs, dict(key("enableDarkKeyboard", no))}},
     false,
     false,
     "midnight",
     kBuiltIn},
    {"SwitchesFromStringsAndNumbers",
     {{kPrefs, dict(key("enabled", s("YES")) + key("enableDarkKeyboard", "<integer>0</integer>"))}},
     true,
     false,
     "midnight",
     kBuiltIn},
    // Noctis.
    {"NoctisRuleWithoutNoctisSwitchesOff",
     {{kPrefs, dict(key("enabled", yes) + key("noctisIntegration", yes))}},
     false,
     true,
     "midnight",
     kBuiltIn},
    {"NoctisNotConsultedWhenDisabled",
     {{kPrefs, dict(key("enabled", no) + key("noctisIntegration", yes))},
      {kNoctis12, ""},
      {kNoctis12Prefs, dict(key("enabled", yes))}},
     false,
     true,
     "midnight",
     kBuiltIn},
    {"Noctis12OnKeepsEnabled",
     {{kPrefs, dict(key("enabled", yes) + key("noctisIntegration", yes))},
      {kNoctis12, ""},
      {kNoctis12Prefs, dict(key("enabled", yes))}},
     true,
     true,
     "midnight",
     kBuiltIn},
    {"Noctis12OffSwitchesOff",
     {{kPrefs, dict(key("enabled", yes) + key("noctisIntegration", yes))},
      {kNoctis12, ""},
      {kNoctis12Prefs, dict(key("enabled", no))}},
     false,
     true,
     "midnight",
     kBuiltIn},
    {"Noctis12PreferencesUnreadableSwitchesOff",
     {{kPrefs, dict(key("enabled", yes) + key("noctisIntegration", yes))}, {kNoctis12, ""}},
     false,
     true,
     "midnight",
     kBuiltIn},
    {"NoctisXIUsesItsOwnKey",
     {{kPrefs, dict(key("enabled", yes) + key("noctisIntegration", yes))},
      {kNoctisXI, ""},
      {kNoctisXIPrefs, dict(key("LQDDarkModeEnabled", yes))}},
     true,
     true,
     "midnight",
     kBuiltIn},
    {"BothNoctisOnlyNoctis12Decides", bothNoctis(false, true), false, true, "midnight", kBuiltIn},
    {"BothNoctisNewerOnOlderOffKeepsEnabled", bothNoctis(true, false), true, true, "midnight",
     kBuiltIn},
    {"BothNoctisOnKeepsEnabled", bothNoctis(true, true), true, true, "midnight", kBuiltIn},
    {"BothNoctisOffSwitchesOff", bothNoctis(false, false), false, true, "midnight", kBuiltIn},
    {"NoctisXIOffSwitchesOff",
     {{kPrefs, dict(key("enabled", yes) + key("noctisIntegration", yes))},
      {kNoctisXI, ""},
      {kNoctisXIPrefs, dict(key("LQDDarkModeEnabled", no))}},
     false,
     true,
     "midnight",
     kBuiltIn},
    // The older add-on's key in the newer one's file does not count.
    {"Noctis12PreferencesWithoutEnabledSwitchesOff",
     {{kPrefs, dict(key("enabled", yes) + key("noctisIntegration", yes))},
      {kNoctis12, ""},
      {kNoctis12Prefs, dict(key("LQDDarkModeEnabled", yes))}},
     false,
     true,
     "midnight",
     kBuiltIn},
    // Files and values that are not what they should be.
    {"MalformedPreferencesReadAsNone",
     {{kPrefs, "<plist><dict><key>enabled"}, {kThemes, kStandardThemes}},
     false,
     true,
     "midnight",
     kMidnightPalette},
    {"PreferencesWithArrayRootReadAsNone",
     {{kPrefs, plist("<array><true/></array>")}, {kThemes, kStandardThemes}},
     false,
     true,
     "midnight",
     kMidnightPalette},
    {"SwitchHoldingADictionaryIsAbsent",
     {{kPrefs, dict(key("enabled", "<dict/>") + key("enableDarkKeyboard", "<array/>"))}},
     false,
     true,
     "midnight",
     kBuiltIn},
    {"ThemeThatIsNotAStringIsAbsent",
     {{kPrefs, dict(key("theme", "<integer>3</integer>"))}, {kThemes, kStandardThemes}},
     false,
     true,
     "midnight",
     kMidnightPalette},
    {"ColourThatIsNotAStringGetsItsFallback",
     {{kPrefs, dict(key("useCustomColors", yes) + key("backgroundColor", "<integer>7</integer>") +
                    key("tintColor", "<dict/>"))}},
     false,
     true,
     "midnight",
     {"#0B0F14", "#0B0F14", "#FDFDFD", "#FDFDFD", "#121D27", "#63A9C3"}},
    {"ThemeEntryThatIsNotADictionaryIsNoEntry",
     {{kThemes, dict(key("midnight", s("#ffffff")))}},
     false,
     true,
     "midnight",
     kBuiltIn},
    // Strings the colour parser cannot read get the theme's fallbacks.
    {"UnparseableThemeColoursFallBack",
     {{kPrefs, dict(key("theme", s("broken")))},
      {kThemes, dict(themeEntry("broken", "zz", "#12345", "#abcdef", "#FF0000:2", "blue"))}},
     false,
     true,
     "broken",
     {"#0B0F14", "#0B0F14", "#ABCDEF", "#0B0F14", "#0B0F14", "#FDFDFD"}},
    {"ThemeFileWithArrayRootIsUnreadable",
     {{kThemes, plist("<array>" + s("midnight") + "</array>")}},
     false,
     true,
     "midnight",
     kBuiltIn},
};

// ValuesIn copies the rows, so kCases has to be initialised by the time this line runs; being
// defined above it in the same source file ensures that.
INSTANTIATE_TEST_SUITE_P(Table, PaletteResolution, testing::ValuesIn(kCases), caseName<Case>);

TEST(PaletteTheme, IncomingBubbleIsTheThemesSecondaryColourObject) {
    resetPalette();
    TempDevice dev;
    dev.write(kThemes, kStandardThemes);
    loadPreferences();
    resolvePalette();
    // Compares the objects, not their text: two equal colours made separately would pass a hex()
    // comparison but fail here.
    EXPECT_EQ(incomingBubbleColor, darkerBgColor);
    // These tests have no fixture, so they reset by hand at both ends. The checks before this line
    // are non-fatal, so it is reached even when one fails.
    resetPalette();
}

TEST(PaletteTheme, CustomColoursKeepTheBuiltInBubbleWhateverTheSecondaryColour) {
    resetPalette();
    TempDevice dev;
    // The secondary colour is chosen to differ from the built-in bubble #121D27, so a bubble that
    // followed it would show.
    dev.write(kPrefs, dict(key("useCustomColors", yes) + key("secondaryColor", s("#abcdef"))));
    loadPreferences();
    resolvePalette();
    EXPECT_EQ(hex(darkerBgColor), "#ABCDEF");
    EXPECT_EQ(hex(incomingBubbleColor), "#121D27");
    EXPECT_NE(incomingBubbleColor, darkerBgColor);
    resetPalette();
}

// -[NSString lowercaseString] passed through, counting the calls.
Ref<NSString> (*savedLowercaseString)(NSString*, SEL) = nullptr;
// Shared by all tests that count, and never reset by the hook itself. Each test zeroes it just
// before the step it measures.
int lowercaseCalls = 0;

// Calls the saved implementation and returns its answer, so theme lookup behaves as it does
// without the hook.
Ref<NSString> countLowercase(NSString* self, SEL cmd) {
    ++lowercaseCalls;
    return savedLowercaseString(self, cmd);
}

// Installs countLowercase once for the process; whether it runs.
bool countingLowercase() {
    // The static makes this run once. Hooking a second time would save countLowercase itself as
    // the original, and the next call would recurse without end. The hook stays in place for later
    // tests, which is harmless to their results because it passes through.
    static const bool hooked = MSHookMessageTyped(NSString::class_(), NYX_SEL("lowercaseString"),
                                                  &countLowercase, &savedLowercaseString);
    return hooked;
}

// The count is exact: 1 means one call during resolvePalette, 0 means the name was ruled out by
// its length alone.
struct NameCase {
    const char* name;
    std::string theme;
    int lowercased;
    const char* bgColor;
};

class ThemeName : public testing::TestWithParam<NameCase> {};

// A theme name more than twice as long as every name in the theme file can
// name none of them, whatever its case: it is not lower-cased.
TEST_P(ThemeName, IsLowerCasedOnlyWhenItCouldNameATheme) {
    // Without a working hook the count would stay 0, and the rows that expect 0 would pass without
    // testing anything.
    ASSERT_TRUE(countingLowercase());
    resetPalette();
    TempDevice dev;
    dev.write(kPrefs, dict(key("theme", s(GetParam().theme))));
    dev.write(kThemes, kStandardThemes);
    loadPreferences();
    // Zeroed after loadPreferences, so only calls made by resolvePalette are counted.
    lowercaseCalls = 0;
    resolvePalette();
    EXPECT_EQ(lowercaseCalls, GetParam().lowercased);
    EXPECT_EQ(hex(bgColor), GetParam().bgColor);
    resetPalette();
}

// The bound counts the UTF-16 units of the file's names, not their bytes:
// "\U00010428\U00010428" is four units in eight bytes, so a name of nine
// units can name no theme of this file, and one of eight may.
TEST(ThemeNameBound, CountsTheUnitsOfTheFilesNames) {
    ASSERT_TRUE(countingLowercase());
    for (const auto& [name, lowercased] : {std::pair<std::string, int>{"ABCDEFGHI", 0},
                                           std::pair<std::string, int>{"ABCDEFGH", 1}}) {
        resetPalette();
        TempDevice dev;
        dev.write(kPrefs, dict(key("theme", s(name))));
        dev.write(kThemes,
                  dict(key("\U00010428\U00010428", dict(key(kBackgroundColorKey, s("#123456"))))));
        loadPreferences();
        lowercaseCalls = 0;
        resolvePalette();
        EXPECT_EQ(lowercaseCalls, lowercased) << name;
        // Neither name matches the file's entry, so the built-in background stays in both rounds
        // and only the count differs.
        EXPECT_EQ(hex(bgColor), "#0B0F14") << name;
        resetPalette();
    }
}

// The bound here is twice the eight letters of "midnight": sixteen letters are lower-cased once,
// find no entry and leave the built-in background, while seventeen are not lower-cased at all.
// "DUSK" is the row that does find its entry, hence its different background.
INSTANTIATE_TEST_SUITE_P(
    Palette, ThemeName,
    testing::Values(NameCase{"Capitals", "DUSK", 1, "#1B1D2A"},
                    // "midnight" has eight letters: sixteen may still name it.
                    NameCase{"TwiceTheLongestName", std::string(16, 'M'), 1, "#0B0F14"},
                    NameCase{"LongerThanTwiceEveryName", std::string(17, 'M'), 0, "#0B0F14"},
                    NameCase{"Megabyte", std::string(1 << 20, 'D'), 0, "#0B0F14"}),
    caseName<NameCase>);

// +[NSDictionary dictionaryWithContentsOfFile:] passed through, keeping a
// reference to the preference dictionary it answers, so that the test can
// count who else still holds it.
// The preference dictionary is the first one asked for "enabled", the first
// key loadPreferences looks up.
Ref<objc_object> (*savedObjectForKey)(NSDictionary*, SEL, objc_object*) = nullptr;
// Holding the dictionary here adds one to its retain count, which the test's numbers include. Null
// means that none has been caught yet.
Ref<NSDictionary> readPreferences;

// Runs for every objectForKey: call that reaches NSDictionary's implementation, theme lookups
// included. Once a dictionary is held, later ones asked for "enabled" are let through without
// replacing it.
Ref<objc_object> keepPreferences(NSDictionary* self, SEL cmd, objc_object* key) {
    // The key may be any object, so it is cast and checked before its text is read.
    auto* name = objc_cast<NSString>(key);
    if (!readPreferences && name && name->text() == "enabled") {
        readPreferences = Ref<NSDictionary>(self);
    }
    return savedObjectForKey(self, cmd, key);
}

// One row for each way of resolving colours, from a theme or from custom colours, since both must
// let go of the dictionary.
struct ReleaseCase {
    const char* name;
    std::string preferences;
};

class PreferenceDictionary : public testing::TestWithParam<ReleaseCase> {
protected:
    void SetUp() override {
        // Installed once per process, because a second hook would save keepPreferences as its own
        // original. A fatal failure in SetUp makes GoogleTest skip the test body, so the retain
        // counts are not read without the hook.
        static const bool hooked = MSHookMessageTyped(
            NSDictionary::class_(), NYX_SEL("objectForKey:"), &keepPreferences, &savedObjectForKey);
        ASSERT_TRUE(hooked);
        resetPalette();
    }
    void TearDown() override {
        // Drops the test's reference, so the next test catches its own dictionary and not this
        // one.
        readPreferences = nullptr;
        resetPalette();
    }
};

TEST_P(PreferenceDictionary, IsReleasedOnceThePaletteIsResolved) {
    TempDevice dev;
    dev.write(kPrefs, GetParam().preferences);
    dev.write(kThemes, kStandardThemes);
    loadPreferences();
    // Fatal, because the counts below are read through this reference. It also shows that
    // loadPreferences did ask for "enabled".
    ASSERT_TRUE(readPreferences);
    // The test's own reference accounts for one, so anything above one means someone else still
    // holds the dictionary between the two steps.
    EXPECT_GT(readPreferences->retainCount(), 1u) << "kept for resolvePalette";
    resolvePalette();
    EXPECT_EQ(readPreferences->retainCount(), 1u) << "only the test's own reference is left";
}

INSTANTIATE_TEST_SUITE_P(
    Palette, PreferenceDictionary,
    testing::Values(ReleaseCase{"Theme", dict(key("enabled", yes) + key("theme", s("dusk")))},
                    ReleaseCase{"CustomColours", dict(key("useCustomColors", yes) +
                                                      key("backgroundColor", s("#101010")))}),
    caseName<ReleaseCase>);

// The switches as a fresh process starts with them, read by a probe that
// runs the palette's start-up steps without any reset: the dark keyboard
// starts on, the Noctis rule and custom colours off, the add-on disabled.
struct FreshCase {
    const char* name;
    std::map<std::string, std::string> files;
    // Switch name to "YES" or "NO", as the probe prints them. Only the names listed in a row are
    // checked.
    std::map<std::string, std::string> switches;
};

class FreshProcess : public testing::TestWithParam<FreshCase> {};

TEST_P(FreshProcess, SwitchesKeepTheirStartingValuesWhereNoKeySetsThem) {
    TempDevice dev;
    for (const auto& [path, contents] : GetParam().files) {
        dev.write(path, contents);
    }
    // A child process is needed because resetPalette and earlier tests have already written to
    // this process's switches, which would hide a wrong starting value.
    ChildResult r = runChild({NYX_PALETTE_PROBE, "--device-root", dev.root()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> report = parseReport(r.out);
    for (const auto& [name, value] : GetParam().switches) {
        // A switch absent from the report reads as an empty string from the map, so it fails the
        // comparison instead of being passed over.
        EXPECT_EQ(report[name], value) << name;
    }
}

// Expected both with no preference file and with one that sets no switch, so the two situations
// must leave the same values.
const std::map<std::string, std::string> kStartingSwitches = {{"enabled", "NO"},
                                                              {"noctisIntegration", "NO"},
                                                              {"enableDarkKeyboard", "YES"},
                                                              {"useCustomColors", "NO"}};

INSTANTIATE_TEST_SUITE_P(
    Palette, FreshProcess,
    testing::Values(FreshCase{"NoPreferenceFile", {{kThemes, kStandardThemes}}, kStartingSwitches},
                    FreshCase{"PreferencesWithoutSwitches",
                              {{kPrefs, dict(key("theme", s("dusk")))}, {kThemes, kStandardThemes}},
                              kStartingSwitches},
                    // With the add-on enabled and no Noctis installed, a Noctis rule that
                    // started on would switch it off again.
                    FreshCase{"OnlyEnabled",
                              {{kPrefs, dict(key("enabled", yes))}},
                              {{"enabled", "YES"},
                               {"noctisIntegration", "NO"},
                               {"enableDarkKeyboard", "YES"},
                               {"useCustomColors", "NO"}}}),
    caseName<FreshCase>);

// The theme file the package installs: "midnight" and more, lower-case names,
// every entry with all five colours in a form the colour parser accepts.
TEST(ShippedThemes, AreCompleteAndLowerCase) {
    // Reads from the package's layout directory instead of a temporary device, so kThemes leads to
    // the installed theme file itself.
    device::setRoot(NYX_LAYOUT_DIR);
    Ref<NSDictionary> themes = NSDictionary::dictionaryWithContentsOfFile(NSString::make(kThemes));
    ASSERT_NE(themes, nullptr);
    EXPECT_GE(themes->count(), 5u);
    EXPECT_NE(themes->objectForKey("midnight"), nullptr);
    for (const auto& [name, entry] : themes->entries()) {
        const std::string n = static_cast<NSString*>(name.get())->text();
        // The resolver lower-cases the name from the preferences but not the names in the file. An
        // entry stored as "Dusk" could never be chosen, as EntryStoredWithCapitalsIsNeverFound
        // shows.
        EXPECT_EQ(static_cast<NSString*>(name.get())->lowercaseString()->text(), n);
        // Fatal, because the entry is cast to a dictionary below without another check.
        ASSERT_TRUE(object_isKindOfClass(entry, NSDictionary::class_())) << n;
        // A theme that lacks one of these would still resolve, with a fallback colour in its
        // place, so the gap would go unnoticed without this check.
        for (const char* k :
             {"backgroundColor", "secondaryColor", "textColor", "barColor", "tintColor"}) {
            Ref<objc_object> v = static_cast<NSDictionary*>(entry.get())->objectForKey(k);
            ASSERT_TRUE(v && object_isKindOfClass(v, NSString::class_())) << n << " " << k;
            const std::string colour = static_cast<NSString*>(v.get())->text();
            // Exactly a hash and six lower-case hex digits: "#0b0f14" passes, "#0B0F14" fails on
            // its capitals and "#12345" on its length. The search starts at 1 to step over the
            // hash.
            EXPECT_TRUE(colour.size() == 7 && colour[0] == '#' &&
                        colour.find_first_not_of("0123456789abcdef", 1) == std::string::npos)
                << n << " " << k << " " << colour;
        }
    }
}

} // namespace
