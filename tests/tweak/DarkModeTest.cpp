// Messenger's dark-mode switches, theme objects and the colour constructor,
// with the add-on started through its real path once: a device with the
// package, Messenger and a preference file, the loader, the table.
#include "../support/CaseNames.h"
#include "AddOnStarted.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSNumber.h"
#include "substrate/Substrate.h"
#include "uikit/UIAppearance.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// Initialising this at namespace scope registers the environment before the tests run, so its
// set-up comes ahead of every test here. GoogleTest takes ownership of the object, which is why
// nothing deletes it. The pointer itself is never read.
[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new AddOnStarted);

// The class is looked up by name at run time. A missing one is reported with EXPECT because ASSERT
// cannot be used in a function that returns a value, so the call carries on to objc_new even then.
Ref<NSObject> make(const char* className) {
    Class cls = objc_getClass(className);
    EXPECT_NE(cls, nullptr) << className;
    return objc_new(cls);
}

TEST(Palette, ExportedByNameAndNothingElse) {
    for (const char* name : {"bgColor", "darkerBgColor", "mainTextColor", "barColor",
                             "incomingBubbleColor", "tintColor"}) {
        // The loop stops at the first missing name, since the checks below read the palette.
        ASSERT_NE(palette(name), nullptr) << name;
    }
    EXPECT_EQ(hex(palette("bgColor")), "#1B1D2A") << "the dusk theme";
    // dlsym gives the address of the exported variable, not its value, hence the pointer to a
    // pointer. Both levels are checked before the text is read: the symbol must exist, and the
    // variable must have been filled in.
    auto** theme = static_cast<NSString**>(dlsym(RTLD_DEFAULT, "theme"));
    ASSERT_TRUE(theme && *theme);
    EXPECT_EQ((*theme)->text(), "dusk");
    // dlsym takes names as the linker sees them, so the C++ ones are spelled mangled:
    // nyxtone::enabled and nyxtone::resolvePalette(). The plain spellings are tried too, in case a
    // variable were exported with C linkage.
    for (const char* hidden :
         {"enabled", "useCustomColors", "_ZN7nyxtone7enabledE", "_ZN7nyxtone15resolvePaletteEv"}) {
        EXPECT_EQ(dlsym(RTLD_DEFAULT, hidden), nullptr) << hidden;
    }
}

struct ColourCase {
    const char* name;
    int r, g, b;
    double alpha;
    // Selects the branch of the test: the first two expect the palette object itself, compared by
    // pointer, and "self" expects a colour that kept the requested blue and alpha.
    const char* expect; // "tint", "darker", or "self"
};

class ColourConstructor : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourConstructor, RemapsMessengersAccentsOnly) {
    const ColourCase& c = GetParam();
    Ref<UIColor> made = UIColor::colorWithRed(c.r / 255.0, c.g / 255.0, c.b / 255.0, c.alpha);
    std::string which = c.expect;
    if (which == "tint") {
        EXPECT_EQ(made.get(), palette("tintColor"));
    } else if (which == "darker") {
        EXPECT_EQ(made.get(), palette("darkerBgColor"));
    } else {
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made.get(), palette("tintColor"));
        // The components start at -1, outside the range of a colour, so one that getRed left
        // unwritten could not pass for a real value.
        double r = -1, g = -1, b = -1, a = -1;
        ASSERT_TRUE(made->getRed(&r, &g, &b, &a));
        EXPECT_DOUBLE_EQ(b, c.b / 255.0);
        EXPECT_DOUBLE_EQ(a, c.alpha) << "as the constructor made it";
    }
}

// The accents are matched on red, green and blue alone: 0084FF at alpha 0.5 still becomes the
// tint. The near misses differ from an accent by one step in one component, 0xFE for 0xFF or 0x34
// for 0x33, so a match with a tolerance of a whole step would fail here.
INSTANTIATE_TEST_SUITE_P(
    Table, ColourConstructor,
    testing::Values(ColourCase{"Blue", 0x00, 0x84, 0xFF, 1.0, "tint"},
                    ColourCase{"BlueHalfAlpha", 0x00, 0x84, 0xFF, 0.5, "tint"},
                    ColourCase{"LightBlue", 0x19, 0xA3, 0xFF, 1.0, "tint"},
                    ColourCase{"DarkGrey", 0x33, 0x33, 0x33, 1.0, "darker"},
                    ColourCase{"OneStepLessBlue", 0x00, 0x84, 0xFE, 1.0, "self"},
                    ColourCase{"OneStepMoreGrey", 0x34, 0x33, 0x33, 0.25, "self"},
                    ColourCase{"White", 0xFF, 0xFF, 0xFF, 1.0, "self"}),
    caseName<ColourCase>);

// Both calls ask for 0, 132/255, 1 at alpha 0.5, which is 0084FF, an accent. Only the class method
// is replaced, so alloc and init give that blue back, while colorWithRed gives the palette's tint,
// whose alpha is 1 and not the 0.5 asked for.
TEST(ColourConstructorPaths, InitialiserAndTintAlphaAreUntouched) {
    Ref<UIColor> direct = UIColor::alloc()->initWithRed(0.0, 132 / 255.0, 1.0, 0.5);
    EXPECT_EQ(hex(direct), "#0084FF") << "alloc + init is another path";
    Ref<UIColor> tint = UIColor::colorWithRed(0.0, 132 / 255.0, 1.0, 0.5);
    double alpha = 0;
    ASSERT_TRUE(tint->getRed(nullptr, nullptr, nullptr, &alpha));
    EXPECT_DOUBLE_EQ(alpha, 1.0) << "the palette colour keeps its own alpha";
}

// Each switch is answered by the add-on whatever Messenger's own object
// holds, so its answer cannot come from Messenger's implementation.
struct SwitchCase {
    const char* name;
    const char* className;
    const char* selector;
    const char* ivar; // Messenger's own state behind the answer
    bool answer;
};

class DarkModeSwitch : public testing::TestWithParam<SwitchCase> {};

TEST_P(DarkModeSwitch, AnswersAloneWhateverMessengerHolds) {
    const SwitchCase& c = GetParam();
    Ref<NSObject> object = make(c.className);
    // The search starts at the object's own class and includes its superclasses, so an inherited
    // variable is found as well.
    Ivar state = class_getInstanceVariable(object_getClass(object), c.ivar);
    ASSERT_NE(state, nullptr) << c.ivar;
    // Both values are tried because one of them agrees with the expected answer by chance. For
    // isOff, a stored false would give false without any replacement; a stored true shows that the
    // variable is not consulted.
    for (bool stored : {false, true}) {
        // Written straight into the variable, so no setter of Messenger's takes part.
        object_setIvarValue<bool>(object, state, stored);
        EXPECT_EQ(send<bool>(object, sel_registerName(c.selector)), c.answer)
            << c.ivar << " = " << stored;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DarkModeSwitch,
    testing::Values(SwitchCase{"LocalSwitchIsNeverOff", "MNM4LocalSwitch", "isOff", "_off", false},
                    SwitchCase{"ConfigurationUsesDarkMode", "MIGConfiguration", "usesDarkMode",
                               "_usesDarkMode", true},
                    SwitchCase{"DefaultConfigurationUsesDarkMode", "MIGDefaultConfiguration",
                               "usesDarkMode", "_usesDarkMode", true},
                    SwitchCase{"SettingsHaveDarkModeEnabled", "MNDarkModeSettings",
                               "darkModeEnabled", "_darkModeEnabled", true}),
    caseName<SwitchCase>);

TEST(DarkModeSwitches, TogglingChangesNothing) {
    Ref<NSObject> config = send<Ref<NSObject>>(objc_getClass("MIGDefaultConfiguration"),
                                               NYX_SEL("sharedConfiguration"));
    Ivar mode = class_getInstanceVariable(object_getClass(config), "_usesDarkMode");
    bool stored = object_getIvarValue<bool>(config, mode);
    // The count is odd on purpose to be telling: if each call flipped the flag, three would leave
    // it opposite to the stored value, whereas two or four would put it back and hide the change.
    for (int i = 0; i < 3; ++i) {
        send<void>(config, NYX_SEL("toggleDarkModeWithSource:"), NSString::make("test").get());
    }
    // The variable is read directly because the getter answers yes whatever it holds.
    EXPECT_EQ(object_getIvarValue<bool>(config, mode), stored) << "toggling changes nothing";
    EXPECT_TRUE(send<bool>(config, NYX_SEL("usesDarkMode")));
}

// Messenger's settings answer from their own dictionary ("_values"). The
// test's replacement of that dictionary's -objectForKey: counts the look-ups
// that reach it and keeps the last key, so a case shows both the answer and
// whether Messenger was asked, and for what.
Ref<objc_object> (*savedDictionaryLookup)(NSDictionary*, SEL, objc_object*) = nullptr;
// The one dictionary whose look-ups count. It is null outside a running case, so look-ups made
// then pass through uncounted.
NSDictionary* settingsValues = nullptr;
// A running total that is never reset; a case compares it with the value it read just before
// asking.
int settingsLookups = 0;
Ref<objc_object> settingsLastKey;

// The replacement sits on the class, so it runs for other dictionaries of that class too and must
// pick out the settings' own by address. It goes on through the saved pointer; sending
// objectForKey: to self again would come straight back here and never end.
Ref<objc_object> countSettingsLookup(NSDictionary* self, SEL cmd, objc_object* key) {
    if (self == settingsValues) {
        ++settingsLookups;
        settingsLastKey = Ref<objc_object>(key);
    }
    return savedDictionaryLookup(self, cmd, key);
}

struct SettingCase {
    const char* name;
    // A function rather than a ready object, so the key is made when the case runs and not while
    // the table is being built.
    std::function<Ref<objc_object>()> key;
    const char* answer; // description of the answer, "nil" for none
    bool asksMessenger;
};

class UserSetting : public testing::TestWithParam<SettingCase> {
protected:
    void SetUp() override {
        settings_ =
            send<Ref<NSObject>>(objc_getClass("MNUserSettings"), NYX_SEL("standardSettings"));
        ASSERT_TRUE(settings_);
        store(NSString::make("kept"), NSString::make("other_key"));
        store(NSString::make("under a number"), NSNumber::numberWithInt(1));
        // Messenger's own value is the opposite of the add-on's answer: a look-up that reached the
        // dictionary would describe itself as "0", not "1".
        store(NSNumber::numberWithBool(false), NSString::make("dark_mode_enabled"));
        Ivar values = class_getInstanceVariable(object_getClass(settings_), "_values");
        settingsValues = objc_cast<NSDictionary>(object_getIvar(settings_, values));
        ASSERT_TRUE(settingsValues);
        // The static makes the replacement happen once per process although SetUp runs for each
        // case. Doing it twice would save countSettingsLookup as its own original, and the first
        // look-up would then call itself without end.
        static const bool hooked =
            MSHookMessageTyped(object_getClass(settingsValues), NYX_SEL("objectForKey:"),
                               &countSettingsLookup, &savedDictionaryLookup);
        ASSERT_TRUE(hooked);
    }

    // The replacement stays installed for the rest of the run; clearing the pointer is what stops
    // the counting.
    void TearDown() override {
        settingsValues = nullptr;
        settingsLastKey = nullptr;
    }

    void store(const Ref<objc_object>& value, const Ref<objc_object>& key) {
        send<void>(settings_, NYX_SEL("setObject:forKey:"), value.get(), key.get());
    }

    Ref<NSObject> settings_;
};

TEST_P(UserSetting, DarkModeKeyIsYesEveryOtherKeyGoesToMessenger) {
    const SettingCase& c = GetParam();
    Ref<objc_object> key = c.key();
    const int lookups = settingsLookups;
    Ref<objc_object> answer =
        send<Ref<objc_object>>(settings_, NYX_SEL("objectForKey:"), key.get());
    EXPECT_EQ(answer ? objc_description(answer)->text() : "nil", c.answer);
    EXPECT_EQ(settingsLookups - lookups, c.asksMessenger ? 1 : 0);
    if (c.asksMessenger) {
        EXPECT_EQ(settingsLastKey.get(), key.get()) << "asked with the same key";
    }
}

// The nil and number keys show that the add-on's comparison copes with a key that is not a string
// and still passes it on. For the nil key the last key is null in any case, so the count of one
// look-up is what proves that Messenger was asked.
INSTANTIATE_TEST_SUITE_P(
    Table, UserSetting,
    testing::Values(
        SettingCase{"DarkModeKey",
                    [] { return Ref<objc_object>(NSString::make("dark_mode_enabled")); }, "1",
                    false},
        SettingCase{"OtherKey", [] { return Ref<objc_object>(NSString::make("other_key")); },
                    "kept", true},
        SettingCase{"UnknownKey", [] { return Ref<objc_object>(NSString::make("nope")); }, "nil",
                    true},
        SettingCase{"NilKey", [] { return Ref<objc_object>(); }, "nil", true},
        SettingCase{"NumberKey", [] { return Ref<objc_object>(NSNumber::numberWithInt(1)); },
                    "under a number", true}),
    caseName<SettingCase>);

// Joins the five colours in a fixed order with a space after each, the last included, which is why
// the expected strings end in a space.
std::string themeColours(objc_object* theme) {
    std::string s;
    for (const char* part :
         {"primaryColor", "redColor", "greenColor", "purpleColor", "backgroundColor"}) {
        s += hex(send<Ref<UIColor>>(theme, sel_registerName(part))) + " ";
    }
    return s;
}

// Messenger's configuration makes one theme per request, whose red (by mode)
// and green (by design) pass the theme replacement unchanged, so forced flags
// show in both. The test's replacement of the theme's initialiser, outside
// the add-on's, sees the colours as Messenger chose them.
using ThemeInit = Ref<objc_object> (*)(objc_object*, SEL, UIColor*, UIColor*, UIColor*, UIColor*,
                                       UIColor*);
ThemeInit savedThemeInit = nullptr;
int themesMade = 0;
std::string madeRed, madeGreen;

// The colours are noted before the call goes on, because the add-on's replacement, reached through
// the saved pointer, changes some of them. Red and green are enough to tell which flags Messenger
// received.
Ref<objc_object> recordThemeInit(objc_object* self, SEL cmd, UIColor* primary, UIColor* red,
                                 UIColor* green, UIColor* purple, UIColor* background) {
    ++themesMade;
    madeRed = hex(red);
    madeGreen = hex(green);
    return savedThemeInit(self, cmd, primary, red, green, purple, background);
}

struct ThemeFlagsCase {
    const char* name;
    bool usingM4, usingDarkMode;
};

class ThemeFlags : public testing::TestWithParam<ThemeFlagsCase> {
protected:
    void SetUp() override {
        // Order matters: the environment has already installed the add-on's replacement, so this
        // one, added later, runs first and saves the add-on's as its original. It is installed
        // once, since a second time would make it call itself.
        static const bool hooked = MSHookMessageTyped(
            objc_getClass("MIGTheme"),
            NYX_SEL("initWithPrimaryColor:redColor:greenColor:purpleColor:backgroundColor:"),
            &recordThemeInit, &savedThemeInit);
        ASSERT_TRUE(hooked);
    }
};

TEST_P(ThemeFlags, MessengerIsAlwaysAskedForTheDarkM4Theme) {
    Ref<NSObject> app = make("MIGAppConfiguration");
    const int made = themesMade;
    Ref<objc_object> theme = send<Ref<objc_object>>(app, NYX_SEL("themeUsingM4:usingDarkMode:"),
                                                    GetParam().usingM4, GetParam().usingDarkMode);
    EXPECT_EQ(themesMade - made, 1) << "one request reached Messenger";
    EXPECT_EQ(madeGreen, "#31A24C") << "Messenger was asked for the M4 design";
    EXPECT_EQ(madeRed, "#FF5C5C") << "Messenger was asked for dark mode";
    const std::string tint = hex(palette("tintColor"));
    EXPECT_EQ(themeColours(theme),
              tint + " #FF5C5C #31A24C " + tint + " " + hex(palette("bgColor")) + " ")
        << "the dark red and the M4 green";
}

// All four pairs must end in the same theme. NoNo needs both flags forced, NoYes and YesNo one
// each; YesYes would pass without any forcing and guards against a flag being inverted.
INSTANTIATE_TEST_SUITE_P(Table, ThemeFlags,
                         testing::Values(ThemeFlagsCase{"NoNo", false, false},
                                         ThemeFlagsCase{"NoYes", false, true},
                                         ThemeFlagsCase{"YesNo", true, false},
                                         ThemeFlagsCase{"YesYes", true, true}),
                         caseName<ThemeFlagsCase>);

// Here the initialiser is called directly, without a configuration to choose the colours. White,
// yellow and white go in as primary, purple and background and come out as tint, tint and the
// palette's background, while plain red and green come through as given.
TEST(Themes, CarryThePalettesAccentAndBackground) {
    Ref<NSObject> theme = send<Ref<NSObject>>(objc_getClass("MIGTheme"), NYX_SEL("alloc"));
    Ref<objc_object> built = send<Ref<objc_object>>(
        theme, NYX_SEL("initWithPrimaryColor:redColor:greenColor:purpleColor:backgroundColor:"),
        UIColor::whiteColor().get(), UIColor::redColor().get(), UIColor::greenColor().get(),
        UIColor::yellowColor().get(), UIColor::whiteColor().get());
    const std::string tint = hex(palette("tintColor"));
    EXPECT_EQ(themeColours(built),
              tint + " #FF0000 #00FF00 " + tint + " " + hex(palette("bgColor")) + " ");
}

TEST(Appearance, BarsTakeThePaletteObjects) {
    Ref<objc_object> attributes =
        UINavigationBar::appearance()->recordedValue(NYX_SEL("setTitleTextAttributes:"));
    // The kind is checked first because the static_cast below does no checking of its own.
    ASSERT_TRUE(attributes && object_isKindOfClass(attributes, NSDictionary::class_()));
    auto* dict = static_cast<NSDictionary*>(attributes.get());
    EXPECT_EQ(dict->count(), 1u);
    // Pointers are compared here and below, so an equal colour made afresh would not do: the bars
    // must hold the palette's own objects.
    EXPECT_EQ(dict->objectForKey(NSForegroundColorAttributeName()).get(), palette("mainTextColor"));
    EXPECT_EQ(UINavigationBar::appearance()->recordedValue(NYX_SEL("setTintColor:")).get(),
              palette("mainTextColor"));
    EXPECT_EQ(UITabBar::appearance()->recordedValue(NYX_SEL("setBarTintColor:")).get(),
              palette("barColor"));
}

} // namespace
