// The keyboard rows with the dark keyboard switched off in the preference
// file: every render configuration reports light, and the traits, the dock
// and the PIN keypad are as UIKit makes them.
#include "KeyboardRows.h"

#include <gtest/gtest.h>

namespace {

using testsupport::caseName;

[[maybe_unused]] testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(
    new AddOnStarted({.theme = "", .entries = "<key>enableDarkKeyboard</key><false/>"}));

class LightKeyboard : public testing::TestWithParam<AppearanceCase> {};

TEST_P(LightKeyboard, TraitsReportWhatTheInputAsks) {
    TextInputScene scene(GetParam().asked);
    EXPECT_EQ(scene.traitsAppearance(), GetParam().asked);
    EXPECT_EQ(scene.fieldAppearance(), GetParam().asked);
}

TEST_P(LightKeyboard, RenderConfigurationsAreAlwaysLight) {
    EXPECT_TRUE(UIKBRenderConfig::configForAppearance(GetParam().asked)->lightKeyboard());
}

// Also for a field that asks for the dark keyboard: its traits say dark,
// the keyboard's configuration says light.
TEST_P(LightKeyboard, TheKeyboardComesUpLightWithItsDockAsUIKitLaysItOut) {
    TextInputScene scene(GetParam().asked);
    ASSERT_TRUE(scene.field()->becomeFirstResponder());
    UIKeyboard* k = keyboard();
    EXPECT_TRUE(k->renderConfig()->lightKeyboard());
    EXPECT_EQ(backgroundOf(k), opaque(UIKeyboard::kLightBackground));
    EXPECT_EQ(backgroundOf(dockOf(k)), opaque(UIKeyboard::kLightBackground));
}

INSTANTIATE_TEST_SUITE_P(Asked, LightKeyboard, testing::ValuesIn(kAppearances),
                         caseName<AppearanceCase>);

TEST(PINKeypadWithTheSwitchOff, KeepsUIKitsLightBackground) {
    Ref<UIView> keypad = makeKeypad();
    ASSERT_TRUE(keypad);
    EXPECT_EQ(backgroundOf(keypad.get()), opaque(UIKeyboard::kLightBackground));
}

} // namespace
