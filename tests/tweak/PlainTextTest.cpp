// The plain text colour rows against UIKit's and Messenger's real labels,
// fields and text views, with the add-on started through its real path and
// the built-in palette (text "#fdfdfd"; the program's environment). A setter's effect is read back
// through the implementation UIKit registered for the getter, so that a
// replaced getter cannot hide what the setter handed on.
#include "../support/CaseNames.h"
#include "Scene.h"
#include "uikit/UIButton.h"
#include "uikit/UICalloutBarButton.h"
#include "uikit/UITableViewCell.h"
#include "uikit/UITableViewHeaderFooterView.h"

#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// The text colour a view holds, read with UIKit's own getter of the class
// that stores it (UILabel, UITextField or UITextView), none of which the
// add-on replaces.
Ref<UIColor> stored(UIView* view) {
    using Getter = Ref<UIColor> (*)(objc_object*, SEL);
    for (const char* base : {"UILabel", "UITextField", "UITextView"}) {
        Class cls = objc_getClass(base);
        if (view->isKindOfClass(cls)) {
            IMP getter =
                method_getImplementation(class_getInstanceMethod(cls, NYX_SEL("textColor")));
            return reinterpret_cast<Getter>(getter)(view, NYX_SEL("textColor"));
        }
    }
    ADD_FAILURE() << class_getName(object_getClass(view)) << " holds no text";
    return nullptr;
}

UIColor* mainText() {
    return palette("mainTextColor");
}

// The offset of the main text colour, made afresh: equal to the one the
// label rule computes, never the same object.
Ref<UIColor> offsetOfMainText(double alpha = -1, double redDelta = 0) {
    Ref<UIColor> offset = offsetColor(mainText());
    if (alpha < 0 && redDelta == 0) {
        return offset;
    }
    CGFloat r = 0, g = 0, b = 0, a = 0;
    offset->getRed(&r, &g, &b, &a);
    return UIColor::alloc()->initWithRed(r + redDelta, g, b, alpha < 0 ? a : alpha);
}

enum class Asked { Red, Nil, Offset, OffsetHalfAlpha, OffsetOneRedStepOff, White };

Ref<UIColor> asked(Asked a) {
    switch (a) {
    case Asked::Red:
        return given(Given::Red);
    case Asked::Nil:
        return nullptr;
    case Asked::Offset:
        return offsetOfMainText();
    case Asked::OffsetHalfAlpha:
        return offsetOfMainText(0.5);
    case Asked::OffsetOneRedStepOff:
        return offsetOfMainText(-1, -1 / 255.0);
    case Asked::White:
        return given(Given::White);
    }
    return nullptr;
}

enum class Holds { Requested, MainText, HeaderText };

struct TextCase {
    const char* name;
    Placement placement;
    Asked requested;
    Holds holds;
};

class TextColourSetter : public testing::TestWithParam<TextCase> {};

TEST_P(TextColourSetter, HandsOnTheColourItsRuleChooses) {
    const TextCase& c = GetParam();
    Scene scene(c.placement);
    ASSERT_TRUE(scene.view());
    Ref<UIColor> requested = asked(c.requested);
    send<void>(scene.view(), NYX_SEL("setTextColor:"), requested.get());
    Ref<UIColor> held = stored(scene.view());
    switch (c.holds) {
    case Holds::Requested:
        // UIKit's getter answers black for no colour.
        EXPECT_EQ(held.get(), requested ? requested.get() : UIColor::blackColor().get())
            << hex(held);
        return;
    case Holds::MainText:
        EXPECT_EQ(held.get(), mainText()) << hex(held);
        return;
    case Holds::HeaderText:
        EXPECT_EQ(hex(held), "#BDBDBD");
        return;
    }
}

constexpr const char* kAudio = "MNAudioPlayerControlsView";

const TextCase kCases[] = {
    // -[UILabel setTextColor:] and the labels that inherit it.
    {"LabelRed", {"UILabel"}, Asked::Red, Holds::MainText},
    {"LabelNil", {"UILabel"}, Asked::Nil, Holds::MainText},
    {"LabelSubclassRed", {"NyxTestLabel", "UIView"}, Asked::Red, Holds::MainText},
    {"LabelOffsetKept", {"UILabel"}, Asked::Offset, Holds::Requested},
    {"LabelOffsetOtherAlphaReplaced", {"UILabel"}, Asked::OffsetHalfAlpha, Holds::MainText},
    {"LabelOffsetOneStepOffReplaced", {"UILabel"}, Asked::OffsetOneRedStepOff, Holds::MainText},
    {"LabelInAudioControlsKept", {"UILabel", kAudio}, Asked::Red, Holds::Requested},
    {"LabelInAudioControlsSubclassKept",
     {"UILabel", "NyxTestAudioControls"},
     Asked::Red,
     Holds::Requested},
    {"LabelInAudioControlsNilKept", {"UILabel", kAudio}, Asked::Nil, Holds::Requested},
    {"LabelNestedInAudioControls", {"UILabel", kAudio, "", "UIView"}, Asked::Red, Holds::MainText},
    {"BatteryLabelKept", {"SparkBatteryViewPercentLabel"}, Asked::Red, Holds::Requested},
    {"UnderscoreLabelKept", {"_NyxTestPrivateLabel"}, Asked::Red, Holds::Requested},
    {"UnderscoreLabelNilKept", {"_NyxTestPrivateLabel"}, Asked::Nil, Holds::Requested},
    // Messenger's _FBLabel: its slot holds the label rule above, which keeps
    // what it is handed for a class named with "_".
    {"MessengerLabelRed", {"_FBLabel"}, Asked::Red, Holds::MainText},
    {"MessengerLabelOffset", {"_FBLabel"}, Asked::Offset, Holds::MainText},
    // The private label classes' own rows.
    {"TableLabelRed", {"UITableViewLabel"}, Asked::Red, Holds::MainText},
    {"TableLabelOffset", {"UITableViewLabel"}, Asked::Offset, Holds::MainText},
    {"TableLabelInAudioControls", {"UITableViewLabel", kAudio}, Asked::Red, Holds::MainText},
    {"HeaderLabelRed", {"_UITableViewHeaderFooterViewLabel"}, Asked::Red, Holds::HeaderText},
    {"HeaderLabelNil", {"_UITableViewHeaderFooterViewLabel"}, Asked::Nil, Holds::HeaderText},
    {"ButtonLabelInCalloutButtonKept",
     {"UIButtonLabel", "UICalloutBarButton"},
     Asked::Red,
     Holds::Requested},
    {"ButtonLabelInCalloutButtonNilKept",
     {"UIButtonLabel", "UICalloutBarButton"},
     Asked::Nil,
     Holds::Requested},
    {"ButtonLabelInButton", {"UIButtonLabel", "UIButton"}, Asked::Red, Holds::MainText},
    {"ButtonLabelAlone", {"UIButtonLabel"}, Asked::Offset, Holds::MainText},
    {"ButtonLabelBelowCalloutButton",
     {"UIButtonLabel", "UICalloutBarButton", "", "UIView"},
     Asked::Red,
     Holds::MainText},
    // Fields and text views.
    {"TextFieldRed", {"UITextField"}, Asked::Red, Holds::MainText},
    {"TextFieldOffset", {"UITextField", kAudio}, Asked::Offset, Holds::MainText},
    {"TextViewRed", {"UITextView"}, Asked::Red, Holds::MainText},
    {"TextViewNil", {"UITextView"}, Asked::Nil, Holds::MainText},
    {"MontageTextViewKept", {"MNMontageComposerTextView"}, Asked::Red, Holds::Requested},
    {"MontageTextViewNilKept", {"MNMontageComposerTextView"}, Asked::Nil, Holds::Requested},
    {"MontageSubclassKept", {"NyxTestMontageTextView"}, Asked::Red, Holds::Requested},
};

INSTANTIATE_TEST_SUITE_P(Table, TextColourSetter, testing::ValuesIn(kCases), caseName<TextCase>);

// The getters the add-on replaces. A fresh label holds no colour, which
// UIKit's getter answers as black.
struct GetterCase {
    const char* name;
    Placement placement;
    bool setRed; // send setTextColor: red first
    Holds answers;
};

class TextColourGetter : public testing::TestWithParam<GetterCase> {};

TEST_P(TextColourGetter, AnswersItsRuleWhateverTheLabelHolds) {
    const GetterCase& c = GetParam();
    Scene scene(c.placement);
    ASSERT_TRUE(scene.view());
    if (c.setRed) {
        send<void>(scene.view(), NYX_SEL("setTextColor:"), given(Given::Red).get());
    }
    Ref<UIColor> answer = send<Ref<UIColor>>(scene.view(), NYX_SEL("textColor"));
    Ref<UIColor> again = send<Ref<UIColor>>(scene.view(), NYX_SEL("textColor"));
    switch (c.answers) {
    case Holds::Requested:
        EXPECT_EQ(answer.get(), stored(scene.view()).get()) << "what UIKit's getter answers";
        EXPECT_NE(answer.get(), mainText());
        return;
    case Holds::MainText:
        EXPECT_EQ(answer.get(), mainText()) << hex(answer);
        return;
    case Holds::HeaderText:
        EXPECT_EQ(hex(answer), "#BDBDBD");
        EXPECT_NE(answer.get(), again.get()) << "made afresh on each call";
        return;
    }
}

const GetterCase kGetterCases[] = {
    {"TableLabelHoldingNothing", {"UITableViewLabel"}, false, Holds::MainText},
    {"TableLabelInCell", {"UITableViewLabel", "UITableViewCell"}, true, Holds::MainText},
    {"HeaderLabelHoldingNothing", {"_UITableViewHeaderFooterViewLabel"}, false, Holds::HeaderText},
    {"HeaderLabelAfterRed", {"_UITableViewHeaderFooterViewLabel"}, true, Holds::HeaderText},
    {"ButtonLabelAlone", {"UIButtonLabel"}, false, Holds::MainText},
    {"ButtonLabelInButtonAfterRed", {"UIButtonLabel", "UIButton"}, true, Holds::MainText},
    {"ButtonLabelInCalloutButton",
     {"UIButtonLabel", "UICalloutBarButton"},
     false,
     Holds::Requested},
    {"ButtonLabelInCalloutButtonAfterRed",
     {"UIButtonLabel", "UICalloutBarButton"},
     true,
     Holds::Requested},
};

INSTANTIATE_TEST_SUITE_P(Table, TextColourGetter, testing::ValuesIn(kGetterCases),
                         caseName<GetterCase>);

// The same rows reached the way UIKit reaches them: a cell's and a header's
// own labels, a button handing its title colour to its label.
TEST(TextColourThroughUIKit, CellAndHeaderLabels) {
    Ref<UITableViewCell> cell = makeView<UITableViewCell>(UITableViewCell::class_());
    cell->textLabel()->setTextColor(given(Given::Red).get());
    EXPECT_EQ(stored(cell->textLabel().get()).get(), mainText());
    Ref<UITableViewHeaderFooterView> header =
        makeView<UITableViewHeaderFooterView>(UITableViewHeaderFooterView::class_());
    header->textLabel()->setTextColor(given(Given::Red).get());
    EXPECT_EQ(hex(stored(header->textLabel().get())), "#BDBDBD");
}

TEST(TextColourThroughUIKit, ButtonTitleColours) {
    Ref<UIColor> red = given(Given::Red);
    Ref<UIButton> button = makeView<UIButton>(UIButton::class_());
    button->setTitleColor(red.get(), UIControlStateNormal);
    EXPECT_EQ(stored(button->titleLabel().get()).get(), mainText());
    EXPECT_EQ(button->titleLabel()->textColor().get(), mainText());
    Ref<UIButton> callout = makeView<UIButton>(UICalloutBarButton::class_());
    callout->setTitleColor(red.get(), UIControlStateNormal);
    EXPECT_EQ(stored(callout->titleLabel().get()).get(), red.get());
    EXPECT_EQ(callout->titleLabel()->textColor().get(), red.get());
}

// Messenger's text views and labels ask for their light look when made.
TEST(TextColourThroughUIKit, MessengersOwnTextColoursWhenMade) {
    Ref<UIView> montage = makeNamedView("MNMontageComposerTextView");
    EXPECT_EQ(hex(stored(montage.get())), "#FFFFFF") << "kept";
    Ref<UIView> fbLabel = makeNamedView("_FBLabel");
    EXPECT_EQ(stored(fbLabel.get()).get(), mainText());
    Ref<UIView> battery = makeNamedView("SparkBatteryViewPercentLabel");
    EXPECT_EQ(hex(stored(battery.get())), "#000000") << "kept";
}

// Messenger's core-text format object answers every colour question from
// the palette; its own answers (black text, blue links) never come through.
struct FormatCase {
    const char* name;
    const char* selector;
    const char* hexForm; // what the answer reads as
    bool isMainText;     // the palette's own object
    bool freshEachCall;  // a new colour on each call
    double alpha;
};

class FormatInfo : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatInfo, AnswersFromThePalette) {
    const FormatCase& c = GetParam();
    Ref<NSObject> info = objc_new<NSObject>(objc_getClass("MNCoreTextViewFormatInfo"));
    ASSERT_TRUE(info);
    SEL sel = sel_registerName(c.selector);
    Ref<UIColor> answer = send<Ref<UIColor>>(info, sel);
    Ref<UIColor> again = send<Ref<UIColor>>(info, sel);
    ASSERT_TRUE(answer);
    EXPECT_EQ(hex(answer), c.hexForm);
    CGFloat alpha = -1;
    answer->getRed(nullptr, nullptr, nullptr, &alpha);
    EXPECT_DOUBLE_EQ(alpha, c.alpha);
    if (c.isMainText) {
        EXPECT_EQ(answer.get(), mainText());
    }
    EXPECT_EQ(answer.get() != again.get(), c.freshEachCall);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatInfo,
    testing::Values(FormatCase{"HighlightedLinkBackgroundIsClear", "highlightedLinkBackgroundColor",
                               "#000000", false, false, 0.0},
                    FormatCase{"HighlightedLinkIsMainText", "highlightedLinkColor", "#FDFDFD", true,
                               false, 1.0},
                    FormatCase{"HighlightedTextIsMainText", "highlightedTextForegroundColor",
                               "#FDFDFD", true, false, 1.0},
                    FormatCase{"LinkBackgroundIsTheOffset", "linkBackgroundColor", "#7E7E7E", false,
                               true, 1.0},
                    FormatCase{"LinkIsMainText", "linkColor", "#FDFDFD", true, false, 1.0},
                    FormatCase{"TextIsMainText", "textColor", "#FDFDFD", true, false, 1.0}),
    caseName<FormatCase>);

} // namespace
