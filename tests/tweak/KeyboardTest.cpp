// The keyboard rows with the dark keyboard on (the switch's default): the
// add-on started through its real path with the built-in palette, then text
// fields, the keyboard they bring up, its dock and the PIN keypad, read back
// through UIKit's own getters and as drawn pixels.
#include "../uikit/ImageFixtures.h"
#include "KeyboardRows.h"
#include "coregraphics/CGContextInternal.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIViewRendering.h"

#include <gtest/gtest.h>

namespace {

using testsupport::caseName;

[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new AddOnStarted({.theme = ""}));

class DarkKeyboard : public testing::TestWithParam<AppearanceCase> {};

TEST_P(DarkKeyboard, TraitsReportTheDarkAppearanceWhateverTheInputAsks) {
    TextInputScene scene(GetParam().asked);
    EXPECT_EQ(scene.traitsAppearance(), UIKeyboardAppearanceDark);
    EXPECT_EQ(scene.fieldAppearance(), UIKeyboardAppearanceDark) << "the field asks its traits";
}

TEST_P(DarkKeyboard, RenderConfigurationsAreNeverLight) {
    EXPECT_FALSE(UIKBRenderConfig::configForAppearance(GetParam().asked)->lightKeyboard());
}

TEST_P(DarkKeyboard, TheKeyboardComesUpDarkWithItsDockOnBlack) {
    TextInputScene scene(GetParam().asked);
    ASSERT_TRUE(scene.field()->becomeFirstResponder());
    UIKeyboard* k = keyboard();
    ASSERT_FALSE(k->window()->isHidden());
    EXPECT_FALSE(k->renderConfig()->lightKeyboard());
    EXPECT_EQ(backgroundOf(k), opaque(UIKeyboard::kDarkBackground));
    EXPECT_EQ(backgroundOf(dockOf(k)), opaque(0x000000));
}

INSTANTIATE_TEST_SUITE_P(Asked, DarkKeyboard, testing::ValuesIn(kAppearances),
                         caseName<AppearanceCase>);

// The dock's row alone: a dock in no keyboard is light as UIKit lays it
// out, and black after the row, again on every pass.
TEST(KeyboardDock, IsBlackAfterEveryLayoutPass) {
    Ref<UIView> dock = makeView<UIView>(UIKeyboardDockView::class_(), CGRectMake(0, 0, 375, 44));
    for (int pass = 0; pass < 3; ++pass) {
        dock->setBackgroundColor(UIColor::redColor().get());
        dock->setNeedsLayout();
        dock->layoutIfNeeded();
        EXPECT_EQ(backgroundOf(dock.get()), opaque(0x000000)) << "pass " << pass;
    }
}

// Records each background a keypad is given and hands it on to UIView's
// setter as it stands, the add-on's background rule.
std::vector<std::string> keypadBackgrounds;

void recordBackground(UIView* self, SEL cmd, UIColor* color) {
    keypadBackgrounds.push_back(color ? hex(color) : "nil");
    sendSuper<void>(objc_getClass("NyxTestPINKeypad"), self, cmd, color);
}

Class recordingKeypadClass() {
    static const Class cls = [] {
        Class c = objc_allocateClassPair(DevicePINKeypad::class_(), "NyxTestPINKeypad");
        objc_registerClassPair(c);
        class_addMethod(c, NYX_SEL("setBackgroundColor:"), &recordBackground);
        return c;
    }();
    return cls;
}

TEST(PINKeypad, GetsTheTranslucentDarkGreyThroughItsOwnSetter) {
    keypadBackgrounds.clear();
    Ref<UIView> keypad = makeKeypad(recordingKeypadClass());
    ASSERT_TRUE(keypad);
    EXPECT_EQ(keypadBackgrounds, (std::vector<std::string>{"#D1D4D9", "#282828"}))
        << "UIKit's light background first, then the row's";
    EXPECT_EQ(backgroundOf(keypad.get()), "#282828@0.70");
    CGFloat white = 0, alpha = 0;
    ASSERT_TRUE(keypad->backgroundColor()->getWhite(&white, &alpha));
    EXPECT_DOUBLE_EQ(white, 40.0 / 255.0);
    EXPECT_DOUBLE_EQ(alpha, 0.7);
}

// ----- As drawn --------------------------------------------------------

// The pixel at (x, y) points of `view` drawn alone at scale 1, "#RRGGBB".
std::string drawnAt(UIView* view, CGFloat x, CGFloat y) {
    UIGraphicsBeginImageContextWithOptions(view->bounds().size, true, 1);
    {
        cg::ContextCairo layer(UIGraphicsGetCurrentContext());
        UIViewRenderTree(view, layer.cairo());
    }
    Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    const uitest::Bytes pixel =
        uitest::pixelsOf(image.get())[static_cast<size_t>(y)][static_cast<size_t>(x)];
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", pixel[0], pixel[1], pixel[2]);
    return text;
}

TEST(DarkKeyboardDrawn, KeysAreDarkAndTheDockBlack) {
    TextInputScene scene(UIKeyboardAppearanceLight);
    ASSERT_TRUE(scene.field()->becomeFirstResponder());
    UIKeyboard* k = keyboard();
    // The middle of the Q key's face (3 to 34.5 across, 8 to 44 down), an
    // edge between two keys, and the dock.
    EXPECT_EQ(drawnAt(k, 6, 26), "#6B6B6B");
    EXPECT_EQ(drawnAt(k, 37.5, 26), "#2B2B2B");
    EXPECT_EQ(drawnAt(k, 180, UIKeyboard::kHeight - 4), "#000000");
}

TEST(DarkKeyboardDrawn, PINKeysAreDark) {
    Ref<UIView> keypad = makeKeypad();
    EXPECT_EQ(drawnAt(keypad.get(), 12, 12), "#6B6B6B") << "the 1 key's face";
}

} // namespace
