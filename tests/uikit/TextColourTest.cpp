// Text colours: UIKit's private label classes inherit UILabel's accessors,
// a button's title colour reaches its label through the label's setter, and
// an unset text colour answers black.
#include "../support/CaseNames.h"
#include "uikit/UIButton.h"
#include "uikit/UICalloutBar.h"
#include "uikit/UITableViewCell.h"
#include "uikit/UITableViewHeaderFooterView.h"
#include "uikit/UITextField.h"
#include "uikit/UITextView.h"

#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// Checks text colours at three levels: which class implements the accessors, what an unset colour
// reads as, and which calls a button makes on its label. The first two are table driven and work
// by class and selector names. The spy fixture swaps the implementation of UILabel's setter while
// a test runs, so calls made inside UIButton can be counted. The last tests check the classes and
// nesting of the labels that buttons, cells, headers and the edit menu create.
struct InheritCase {
    const char* name;
    const char* className;
    const char* selector;
};

const InheritCase kInherited[] = {
    {"UIButtonLabelSetter", "UIButtonLabel", "setTextColor:"},
    {"UIButtonLabelGetter", "UIButtonLabel", "textColor"},
    {"UITableViewLabelSetter", "UITableViewLabel", "setTextColor:"},
    {"UITableViewLabelGetter", "UITableViewLabel", "textColor"},
    {"HeaderFooterLabelSetter", "_UITableViewHeaderFooterViewLabel", "setTextColor:"},
    {"HeaderFooterLabelGetter", "_UITableViewHeaderFooterViewLabel", "textColor"},
};

class PrivateLabel : public testing::TestWithParam<InheritCase> {};

TEST_P(PrivateLabel, InheritsUILabelsImplementationAndDefinesNone) {
    Class cls = objc_getClass(GetParam().className);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(class_getSuperclass(cls), UILabel::class_());
    SEL sel = sel_registerName(GetParam().selector);
    // Two lookups together prove inheritance: the class has no method of its own, and the search
    // through its superclasses ends at the implementation UILabel defines.
    EXPECT_EQ(class_getOwnMethod(cls, sel), nullptr);
    EXPECT_EQ(method_getImplementation(class_getInstanceMethod(cls, sel)),
              method_getImplementation(class_getOwnMethod(UILabel::class_(), sel)));
}

INSTANTIATE_TEST_SUITE_P(Table, PrivateLabel, testing::ValuesIn(kInherited), caseName<InheritCase>);

struct BlackCase {
    const char* name;
    // A pointer to the class getter, not a Class, so the class is first asked for when the test
    // runs and not while the table is initialised.
    Class (*cls)();
};

const BlackCase kUnset[] = {
    {"UILabel", &UILabel::class_},
    {"UIButtonLabel", &UIButtonLabel::class_},
    {"UITextField", &UITextField::class_},
    {"UITextView", &UITextView::class_},
};

class UnsetTextColour : public testing::TestWithParam<BlackCase> {};

TEST_P(UnsetTextColour, IsBlackUntilSet) {
    // Held as a plain UIView because the table mixes labels with text fields and text views; the
    // accessors are therefore sent by selector.
    Ref<UIView> view = makeView<UIView>(GetParam().cls());
    Ref<UIColor> unset = send<Ref<UIColor>>(view, NYX_SEL("textColor"));
    // Compared by address, so an equal but separately made black would fail.
    EXPECT_EQ(unset.get(), UIColor::blackColor().get());
    send<void>(view, NYX_SEL("setTextColor:"), UIColor::redColor().get());
    EXPECT_EQ(send<Ref<UIColor>>(view, NYX_SEL("textColor")).get(), UIColor::redColor().get());
}

INSTANTIATE_TEST_SUITE_P(Table, UnsetTextColour, testing::ValuesIn(kUnset), caseName<BlackCase>);

// Replaces UILabel's setTextColor: for the test with one that records each
// call (receiver's class and colour) and runs UILabel's own implementation,
// and puts the original back afterwards.
class LabelSetterSpy : public testing::Test {
protected:
    using Setter = void (*)(id, SEL, UIColor*);

    void SetUp() override {
        // The list is static and outlives the fixture object, so calls from an earlier test must
        // be dropped.
        calls().clear();
        method_ = class_getOwnMethod(UILabel::class_(), sel_registerName("setTextColor:"));
        // Saved before the swap, because record() calls through it; saving afterwards would store
        // record() itself and make it recurse.
        original() = reinterpret_cast<Setter>(method_getImplementation(method_));
        method_setImplementation(method_, reinterpret_cast<IMP>(&record));
    }
    void TearDown() override {
        // The swap affects UILabel for the whole process, so later tests would otherwise still run
        // through record().
        method_setImplementation(method_, reinterpret_cast<IMP>(original()));
    }

    // Static, like original(), because record() is installed as a bare function pointer and has no
    // fixture object to reach.
    static std::vector<std::pair<std::string, UIColor*>>& calls() {
        static std::vector<std::pair<std::string, UIColor*>> seen;
        return seen;
    }

private:
    static Setter& original() {
        static Setter saved = nullptr;
        return saved;
    }
    static void record(id self, SEL cmd, UIColor* color) {
        // The class is taken from the receiver, so a call on a button's label is listed as
        // UIButtonLabel although the method belongs to UILabel. The colour is kept as a raw
        // pointer for comparing addresses.
        calls().emplace_back(class_getName(object_getClass(self)), color);
        // Passing the call on lets the label really take the colour, which the textColor() check
        // in the test relies on.
        original()(self, cmd, color);
    }

    Method method_ = nullptr;
};

TEST_F(LabelSetterSpy, ButtonTitleColourReachesTheTitleLabelThroughItsSetter) {
    Ref<UIButton> button = UIButton::buttonWithType(UIButtonTypeSystem);
    Ref<UIColor> red = UIColor::redColor();
    button->setTitleColor(red, UIControlStateNormal);
    using Call = std::pair<std::string, UIColor*>;
    EXPECT_EQ(calls(), std::vector<Call>{Call("UIButtonLabel", red.get())});
    EXPECT_EQ(button->titleLabel()->textColor().get(), red.get());
    EXPECT_EQ(button->titleColorForState(UIControlStateNormal).get(), red.get());
    EXPECT_EQ(button->titleColorForState(UIControlStateHighlighted).get(), red.get())
        << "a state without its own colour answers the normal state's";
    button->setTitleColor(UIColor::blueColor(), UIControlStateHighlighted);
    EXPECT_EQ(calls().size(), 1u) << "not the state the button is in";
    // No count is checked right after this line, so the total of 2 covers both the change of state
    // and the green colour: together they add one call to the earlier one.
    button->setHighlighted(true);
    button->setTitleColor(UIColor::greenColor(), UIControlStateHighlighted);
    EXPECT_EQ(calls().size(), 2u) << "the state the button is in now";
}

TEST(Button, TheTitleLabelIsMadeOnceAsASubviewOfTheButton) {
    Ref<UIButton> button = UIButton::buttonWithType(UIButtonTypeCustom);
    // Must come before titleLabel(), since asking for the label creates it.
    EXPECT_EQ(button->subviews()->count(), 0u) << "made on first request";
    Ref<UILabel> label = button->titleLabel();
    EXPECT_EQ(object_getClass(label), UIButtonLabel::class_());
    EXPECT_EQ(label->superview(), button.get());
    EXPECT_EQ(button->titleLabel().get(), label.get());
    // Set after the label was fetched, to show that the title lands in that same object.
    button->setTitle(NSString::make("Send"), UIControlStateNormal);
    EXPECT_EQ(label->text()->text(), "Send");
}

TEST(Cell, LabelsAndContentViewsAreOfUIKitsClassesAndNested) {
    Ref<UITableViewCell> cell = UITableViewCell::make(UITableViewCellStyleDefault, nullptr);
    Ref<UILabel> label = cell->textLabel();
    EXPECT_EQ(object_getClass(label), UITableViewLabel::class_());
    EXPECT_EQ(object_getClass(cell->contentView()), UITableViewCellContentView::class_());
    // The expected nesting is cell, content view, then label and image view side by side.
    EXPECT_EQ(label->superview(), cell->contentView().get());
    EXPECT_EQ(cell->imageView()->superview(), cell->contentView().get());
    EXPECT_EQ(cell->textLabel().get(), label.get());

    Ref<UITableViewHeaderFooterView> header =
        UITableViewHeaderFooterView::make(NSString::make("header"));
    EXPECT_EQ(object_getClass(header->textLabel()), _UITableViewHeaderFooterViewLabel::class_());
    EXPECT_EQ(object_getClass(header->textLabel()->superview()),
              _UITableViewHeaderFooterContentView::class_());
}

TEST(CalloutBar, ButtonsLieInTheBackground) {
    Ref<UICalloutBar> bar = makeView<UICalloutBar>(UICalloutBar::class_());
    Ref<UICalloutBarButton> copy = bar->addButtonWithTitle(NSString::make("Copy"));
    EXPECT_EQ(object_getClass(copy->superview()), UICalloutBarBackground::class_());
    // From the inside out the nesting is title label, button, background, bar.
    EXPECT_EQ(copy->superview()->superview(), bar.get());
    EXPECT_EQ(copy->titleLabel()->superview(), copy.get());
}

} // namespace
