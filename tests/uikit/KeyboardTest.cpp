// The keyboard as UIKit has it, without any add-on: who may become first
// responder, when the keyboard comes up and goes down, and what its render
// configuration makes of the input's traits.
#include "../support/CaseNames.h"
#include "uikit/DevicePINKeypad.h"
#include "uikit/UIKeyboard.h"
#include "uikit/UIKeyboardDockView.h"
#include "uikit/UITextField.h"
#include "uikit/UITextView.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

UIWindow* keyboardWindow() {
    return UIKeyboard::activeKeyboard()->window().get();
}

class FirstResponder : public testing::Test {
protected:
    void SetUp() override {
        window_ = makeView<UIWindow>(UIWindow::class_(), CGRectMake(0, 0, 375, 812));
        field_ = makeView<UITextField>(UITextField::class_(), CGRectMake(0, 0, 100, 30));
        text_ = makeView<UITextView>(UITextView::class_(), CGRectMake(0, 40, 100, 30));
        window_->addSubview(field_.get());
        window_->addSubview(text_.get());
    }
    void TearDown() override {
        field_->resignFirstResponder();
        text_->resignFirstResponder();
    }

    Ref<UIWindow> window_;
    Ref<UITextField> field_;
    Ref<UITextView> text_;
};

TEST_F(FirstResponder, OneTextInputAtATimeAndTheKeyboardWhileOneIs) {
    EXPECT_TRUE(field_->becomeFirstResponder());
    EXPECT_TRUE(field_->isFirstResponder());
    EXPECT_FALSE(keyboardWindow()->isHidden());
    EXPECT_TRUE(text_->becomeFirstResponder());
    EXPECT_FALSE(field_->isFirstResponder()) << "the field resigned for the text view";
    EXPECT_TRUE(text_->isFirstResponder());
    EXPECT_FALSE(keyboardWindow()->isHidden());
    EXPECT_TRUE(text_->resignFirstResponder());
    EXPECT_FALSE(text_->isFirstResponder());
    EXPECT_TRUE(keyboardWindow()->isHidden());
}

TEST_F(FirstResponder, AnInputOutsideAWindowAndAPlainViewRefuse) {
    Ref<UITextField> loose = makeView<UITextField>(UITextField::class_(), CGRectMake(0, 0, 9, 9));
    EXPECT_FALSE(loose->becomeFirstResponder());
    Ref<UIView> plain = makeView<UIView>(UIView::class_(), CGRectMake(0, 0, 9, 9));
    window_->addSubview(plain.get());
    EXPECT_FALSE(plain->becomeFirstResponder());
    EXPECT_FALSE(plain->isFirstResponder());
}

TEST_F(FirstResponder, AnInputThatGoesAwayTakesTheKeyboardWithIt) {
    {
        Ref<UITextField> brief =
            makeView<UITextField>(UITextField::class_(), CGRectMake(0, 0, 9, 9));
        window_->addSubview(brief.get());
        ASSERT_TRUE(brief->becomeFirstResponder());
        brief->removeFromSuperview();
    }
    EXPECT_TRUE(keyboardWindow()->isHidden());
    EXPECT_TRUE(field_->becomeFirstResponder()) << "no first responder is left dangling";
}

struct AppearanceCase {
    const char* name;
    UIKeyboardAppearance asked;
    bool light;
    unsigned background;
};

class KeyboardAppearance : public testing::TestWithParam<AppearanceCase> {};

// The keyboard's configuration follows the traits when it comes up; its
// background and its dock's follow the configuration on layout.
TEST_P(KeyboardAppearance, FollowsTheInputsTraits) {
    Ref<UIWindow> window = makeView<UIWindow>(UIWindow::class_(), CGRectMake(0, 0, 375, 812));
    Ref<UITextField> field = makeView<UITextField>(UITextField::class_(), CGRectMake(0, 0, 9, 9));
    window->addSubview(field.get());
    send<void>(field.get(), NYX_SEL("setKeyboardAppearance:"), GetParam().asked);
    EXPECT_EQ(
        send<Ref<UITextInputTraits>>(field.get(), NYX_SEL("textInputTraits"))->keyboardAppearance(),
        GetParam().asked);
    ASSERT_TRUE(field->becomeFirstResponder());
    UIKeyboard* k = UIKeyboard::activeKeyboard().get();
    EXPECT_EQ(k->renderConfig()->lightKeyboard(), GetParam().light);
    const CGRect frame = k->frame();
    EXPECT_EQ(frame, CGRectMake(0, 812 - UIKeyboard::kHeight, 375, UIKeyboard::kHeight));
    Ref<UIColor> expected = UIKeyboard::colorOf(GetParam().background);
    EXPECT_TRUE(k->backgroundColor()->isEqual(expected.get()));
    Ref<NSArray> subviews = k->subviews();
    ASSERT_EQ(subviews->count(), 1u);
    auto* dock = static_cast<UIView*>(subviews->elements().front().get());
    EXPECT_TRUE(object_isKindOfClass(dock, UIKeyboardDockView::class_()));
    EXPECT_TRUE(dock->backgroundColor()->isEqual(expected.get()));
    EXPECT_EQ(dock->frame(), CGRectMake(0, UIKeyboard::kHeight - UIKeyboard::kDockHeight, 375,
                                        UIKeyboard::kDockHeight));
    field->resignFirstResponder();
}

const AppearanceCase kAppearances[] = {
    {"Default", UIKeyboardAppearanceDefault, true, UIKeyboard::kLightBackground},
    {"Light", UIKeyboardAppearanceLight, true, UIKeyboard::kLightBackground},
    {"Dark", UIKeyboardAppearanceDark, false, UIKeyboard::kDarkBackground},
};
INSTANTIATE_TEST_SUITE_P(Traits, KeyboardAppearance, testing::ValuesIn(kAppearances),
                         testsupport::caseName<AppearanceCase>);

TEST(PINKeypad, IsLightAsMade) {
    Ref<UIView> keypad = makeView<UIView>(DevicePINKeypad::class_(),
                                          CGRectMake(0, 0, 375, DevicePINKeypad::kHeight));
    Ref<UIColor> light = UIKeyboard::colorOf(UIKeyboard::kLightBackground);
    EXPECT_TRUE(keypad->backgroundColor()->isEqual(light.get()));
    EXPECT_TRUE(static_cast<DevicePINKeypad*>(keypad.get())->renderConfig()->lightKeyboard());
}

} // namespace
