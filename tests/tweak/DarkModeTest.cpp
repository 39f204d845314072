// Messenger's dark-mode switches, theme objects and the colour constructor,
// with the add-on started through its real path once: a device with the
// package, Messenger and a preference file, the loader, the table.
#include "../support/CaseNames.h"
#include "../support/TempDevice.h"
#include "foundation/NSBundle.h"
#include "foundation/NSNumber.h"
#include "host/install/Install.h"
#include "host/messenger/MessengerPaths.h"
#include "substrate/Loader.h"
#include "tweakutils/UIColor+Larkspan.h"
#include "uikit/UIAppearance.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

class AddOnStarted : public testing::Environment {
public:
    void SetUp() override {
        ASSERT_EQ(install::installDevice(device_.root(), {}), "");
        device_.write("/var/mobile/Library/Preferences/com.larkspan.nyxtonesettings.plist",
                      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>enabled</key>"
                      "<true/><key>theme</key><string>dusk</string></dict></plist>");
        NSBundle::setMainBundlePath(messenger::kBundlePath);
        std::vector<MSLoadRecord> loaded = MSLoadAddOns(messenger::kBundleIdentifier);
        ASSERT_EQ(loaded.size(), 1u);
        ASSERT_TRUE(loaded[0].loaded) << loaded[0].error;
    }

private:
    TempDevice device_;
};

[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new AddOnStarted);

UIColor* palette(const char* name) {
    auto** slot = static_cast<UIColor**>(dlsym(RTLD_DEFAULT, name));
    return slot ? *slot : nullptr;
}

std::string hex(objc_object* c) {
    return c ? lk_hexStringFromColor(static_cast<UIColor*>(c))->text() : "nil";
}

Ref<NSObject> make(const char* className) {
    Class cls = objc_getClass(className);
    EXPECT_NE(cls, nullptr) << className;
    return objc_new(cls);
}

TEST(Palette, ExportedByNameAndNothingElse) {
    for (const char* name : {"bgColor", "darkerBgColor", "mainTextColor", "barColor",
                             "incomingBubbleColor", "tintColor"}) {
        ASSERT_NE(palette(name), nullptr) << name;
    }
    EXPECT_EQ(hex(palette("bgColor")), "#1B1D2A") << "the dusk theme";
    auto** theme = static_cast<NSString**>(dlsym(RTLD_DEFAULT, "theme"));
    ASSERT_TRUE(theme && *theme);
    EXPECT_EQ((*theme)->text(), "dusk");
    for (const char* hidden :
         {"enabled", "useCustomColors", "_ZN7nyxtone7enabledE", "_ZN7nyxtone15resolvePaletteEv"}) {
        EXPECT_EQ(dlsym(RTLD_DEFAULT, hidden), nullptr) << hidden;
    }
}

struct ColourCase {
    const char* name;
    int r, g, b;
    double alpha;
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
        double r = -1, g = -1, b = -1, a = -1;
        ASSERT_TRUE(made->getRed(&r, &g, &b, &a));
        EXPECT_DOUBLE_EQ(b, c.b / 255.0);
        EXPECT_DOUBLE_EQ(a, c.alpha) << "as the constructor made it";
    }
}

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

TEST(ColourConstructorPaths, InitialiserAndTintAlphaAreUntouched) {
    Ref<UIColor> direct = UIColor::alloc()->initWithRed(0.0, 132 / 255.0, 1.0, 0.5);
    EXPECT_EQ(hex(direct), "#0084FF") << "alloc + init is another path";
    Ref<UIColor> tint = UIColor::colorWithRed(0.0, 132 / 255.0, 1.0, 0.5);
    double alpha = 0;
    ASSERT_TRUE(tint->getRed(nullptr, nullptr, nullptr, &alpha));
    EXPECT_DOUBLE_EQ(alpha, 1.0) << "the palette colour keeps its own alpha";
}

TEST(DarkModeSwitches, AreOnAndStayOn) {
    EXPECT_FALSE(send<bool>(make("MNM4LocalSwitch"), NYX_SEL("isOff")));
    EXPECT_TRUE(send<bool>(make("MIGConfiguration"), NYX_SEL("usesDarkMode")));
    EXPECT_TRUE(send<bool>(make("MNDarkModeSettings"), NYX_SEL("darkModeEnabled")));
    Ref<NSObject> config = send<Ref<NSObject>>(objc_getClass("MIGDefaultConfiguration"),
                                               NYX_SEL("sharedConfiguration"));
    Ivar mode = class_getInstanceVariable(object_getClass(config), "_usesDarkMode");
    bool stored = object_getIvarValue<bool>(config, mode);
    for (int i = 0; i < 3; ++i) {
        send<void>(config, NYX_SEL("toggleDarkModeWithSource:"), NSString::make("test").get());
    }
    EXPECT_EQ(object_getIvarValue<bool>(config, mode), stored) << "toggling changes nothing";
    EXPECT_TRUE(send<bool>(config, NYX_SEL("usesDarkMode")));
}

TEST(UserSettings, DarkModeKeyIsYesOtherKeysAreMessengers) {
    Ref<NSObject> settings =
        send<Ref<NSObject>>(objc_getClass("MNUserSettings"), NYX_SEL("standardSettings"));
    send<void>(settings, NYX_SEL("setObject:forKey:"), NSString::make("kept").get(),
               NSString::make("other_key").get());
    send<void>(settings, NYX_SEL("setObject:forKey:"), NSNumber::numberWithBool(false).get(),
               NSString::make("dark_mode_enabled").get());
    auto ask = [&](objc_object* key) {
        return send<Ref<objc_object>>(settings, NYX_SEL("objectForKey:"), key);
    };
    Ref<objc_object> dark = ask(NSString::make("dark_mode_enabled"));
    ASSERT_TRUE(dark && object_isKindOfClass(dark, NSNumber::class_()));
    EXPECT_TRUE(static_cast<NSNumber*>(dark.get())->boolValue());
    EXPECT_EQ(objc_description(ask(NSString::make("other_key")))->text(), "kept");
    EXPECT_EQ(ask(nullptr), nullptr) << "a nil key goes to Messenger";
    EXPECT_EQ(ask(NSNumber::numberWithInt(1)), nullptr) << "a non-string key goes to Messenger";
}

std::string themeColours(objc_object* theme) {
    std::string s;
    for (const char* part :
         {"primaryColor", "redColor", "greenColor", "purpleColor", "backgroundColor"}) {
        s += hex(send<Ref<UIColor>>(theme, sel_registerName(part))) + " ";
    }
    return s;
}

TEST(Themes, CarryThePalettesAccentAndBackground) {
    Ref<NSObject> app = make("MIGAppConfiguration");
    SEL themeSel = NYX_SEL("themeUsingM4:usingDarkMode:");
    std::string plain = themeColours(send<Ref<objc_object>>(app, themeSel, false, false));
    EXPECT_EQ(plain, themeColours(send<Ref<objc_object>>(app, themeSel, true, true)));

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
    ASSERT_TRUE(attributes && object_isKindOfClass(attributes, NSDictionary::class_()));
    auto* dict = static_cast<NSDictionary*>(attributes.get());
    EXPECT_EQ(dict->count(), 1u);
    EXPECT_EQ(dict->objectForKey(NSForegroundColorAttributeName()).get(), palette("mainTextColor"));
    EXPECT_EQ(UINavigationBar::appearance()->recordedValue(NYX_SEL("setTintColor:")).get(),
              palette("mainTextColor"));
    EXPECT_EQ(UITabBar::appearance()->recordedValue(NYX_SEL("setBarTintColor:")).get(),
              palette("barColor"));
}

} // namespace
