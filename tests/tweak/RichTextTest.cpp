// The attributed and rich text rows against UIKit's and Messenger's real
// labels, fields, buttons, action-sheet items, search bar and rich-text
// state, with the add-on started through its real path and the built-in
// palette (the program's environment). What a setter handed on is read back
// from where UIKit holds it, without a message, so that a replaced getter
// cannot hide it; text that a row must recolour is put in place through
// UIKit's own setter, below the add-on's rows.
#include "../support/AttributedText.h"
#include "../support/CaseNames.h"
#include "../support/NSLogCapture.h"
#include "../uikit/ImageFixtures.h"
#include "Scene.h"
#include "objc/NSException.h"
#include "uikit/UIButton.h"
#include "uikit/UIFont.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIImageView.h"
#include "uikit/UISearchBar.h"
#include "uikit/UITextDrawing.h"
#include "uikit/UITextField.h"
#include "uikit/UITextStorage.h"
#include "uikit/UITextView.h"

#include <gtest/gtest.h>

namespace {

using testsupport::NSLogCapture;
using namespace uitest;
using testsupport::caseName;
using testsupport::coloursOf;
using testsupport::hexOf;
using testsupport::PrintTo;
using testsupport::sameColour;
using testsupport::withoutColours;

UIColor* mainText() {
    return palette("mainTextColor");
}
std::string mainHex() {
    return hexOf(mainText());
}

Ref<UIColor> red() {
    return given(Given::Red);
}

// "Hi " in `first` at 15 points, "link" in blue with a link, " bye" in red
// at 12 points: three runs, the later ones in other colours.
Ref<NSAttributedString> message(UIColor* first) {
    Ref<NSMutableAttributedString> s = NSMutableAttributedString::make("Hi link bye"_ns);
    s->addAttribute(NSFontAttributeName(), UIFont::systemFontOfSize(15).get(), NSMakeRange(0, 3));
    s->addAttribute(NSForegroundColorAttributeName(), first, NSMakeRange(0, 3));
    s->addAttribute(NSForegroundColorAttributeName(), UIColor::colorWithRed(0, 0, 1, 1).get(),
                    NSMakeRange(3, 4));
    s->addAttribute(NSLinkAttributeName(), "https://example.invalid/t"_ns.get(), NSMakeRange(3, 4));
    s->addAttribute(NSForegroundColorAttributeName(), red().get(), NSMakeRange(7, 4));
    s->addAttribute(NSFontAttributeName(), UIFont::systemFontOfSize(12).get(), NSMakeRange(7, 4));
    return s->copy();
}

// Whether `text` is `original` in the main text colour throughout, with
// every other attribute kept.
void expectRecoloured(NSAttributedString* text, NSAttributedString* original) {
    ASSERT_TRUE(text);
    EXPECT_EQ(coloursOf(text, NSForegroundColorAttributeName()),
              sameColour(original->length(), mainHex()));
    EXPECT_TRUE(withoutColours(text)->isEqualToAttributedString(withoutColours(original).get()));
}

// What UIKit holds for a label, field or text view: the attributed text
// exactly as its setter stored it, and its text colour.
template <class T>
NSAttributedString* held(UIView* view) {
    return UITextMethods<T>::heldAttributedText(static_cast<T*>(view));
}

NSAttributedString* heldByAny(UIView* view) {
    if (auto* label = objc_cast<UILabel>(view)) {
        return held<UILabel>(label);
    }
    if (auto* field = objc_cast<UITextField>(view)) {
        return held<UITextField>(field);
    }
    if (auto* textView = objc_cast<UITextView>(view)) {
        return held<UITextView>(textView);
    }
    ADD_FAILURE() << class_getName(object_getClass(view)) << " holds no text";
    return nullptr;
}

// _FBLabel keeps its attributed text in its own variable.
NSAttributedString* heldByMessengerLabel(UIView* label) {
    Ivar ivar = class_getInstanceVariable(object_getClass(label), "_attributedText");
    EXPECT_NE(ivar, nullptr);
    return ivar ? static_cast<NSAttributedString*>(object_getIvar(label, ivar)) : nullptr;
}

NSAttributedString* heldText(UIView* view) {
    return objc_cast<UILabel>(view) &&
                   std::string_view(class_getName(object_getClass(view))) == "_FBLabel"
               ? heldByMessengerLabel(view)
               : heldByAny(view);
}

// ----- The setters ---------------------------------------------------------

struct SetterCase {
    const char* name;
    const char* viewClass;
    bool recoloured;
};

const SetterCase kSetters[] = {
    {"Label", "UILabel", true},
    {"LabelSubclass", "NyxTestLabel", true},
    {"ButtonLabel", "UIButtonLabel", true},
    // The one name test of the label row: a class name beginning with "_".
    {"PrivateLabelKeepsRed", "_NyxTestPrivateLabel", false},
    {"TextField", "UITextField", true},
    {"TextView", "UITextView", true},
    // No exception for the montage composer, unlike plain text colours.
    {"MontageComposer", "MNMontageComposerTextView", true},
    {"MessengerLabel", "_FBLabel", true},
};

class AttributedSetter : public testing::TestWithParam<SetterCase> {};

TEST_P(AttributedSetter, RedTextIsHandedOnInTheMainTextColourWithFontsAndLinksKept) {
    Scene scene(GetParam().viewClass);
    Ref<NSAttributedString> text = message(red().get());
    send<void>(scene.view(), NYX_SEL("setAttributedText:"), text.get());
    NSAttributedString* stored = heldText(scene.view());
    ASSERT_TRUE(stored);
    if (!GetParam().recoloured) {
        EXPECT_EQ(stored, text.get());
        EXPECT_EQ(coloursOf(stored, NSForegroundColorAttributeName())[0], "#FF0000");
        return;
    }
    expectRecoloured(stored, text.get());
}

// The first character already in the main text colour (at another alpha):
// the very same object is handed on, later runs in other colours and all.
TEST_P(AttributedSetter, TextStartingInTheMainTextColourIsHandedOnAsTheSameObject) {
    Scene scene(GetParam().viewClass);
    CGFloat r = 0, g = 0, b = 0, a = 0;
    mainText()->getRed(&r, &g, &b, &a);
    Ref<NSAttributedString> text = message(UIColor::colorWithRed(r, g, b, 0.4).get());
    send<void>(scene.view(), NYX_SEL("setAttributedText:"), text.get());
    EXPECT_EQ(heldText(scene.view()), text.get());
}

TEST_P(AttributedSetter, NilStaysNilAndEmptyIsHandedOnWithOneLogLine) {
    Scene scene(GetParam().viewClass);
    send<void>(scene.view(), NYX_SEL("setAttributedText:"), message(red().get()).get());
    send<void>(scene.view(), NYX_SEL("setAttributedText:"),
               static_cast<NSAttributedString*>(nullptr));
    EXPECT_EQ(heldText(scene.view()), nullptr);
    Ref<NSAttributedString> empty = NSAttributedString::make(""_ns);
    NSLogCapture log;
    send<void>(scene.view(), NYX_SEL("setAttributedText:"), empty.get());
    EXPECT_EQ(heldText(scene.view()), empty.get());
    EXPECT_EQ(log.lines().size(), GetParam().recoloured ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Rows, AttributedSetter, testing::ValuesIn(kSetters), caseName<SetterCase>);

// ----- _FBLabel's getter ------------------------------------------------

// Whatever the label stores (put there without its setter) is reported in
// the main text colour; the stored string itself is left as it is.
TEST(MessengerLabelGetter, ReportsWhatItStoresRecoloured) {
    Scene scene("_FBLabel");
    Ivar ivar = class_getInstanceVariable(object_getClass(scene.view()), "_attributedText");
    ASSERT_NE(ivar, nullptr);
    Ref<NSAttributedString> text = message(red().get());
    object_setIvar(scene.view(), ivar, text.get());
    Ref<NSAttributedString> reported =
        send<Ref<NSAttributedString>>(scene.view(), NYX_SEL("attributedText"));
    expectRecoloured(reported.get(), text.get());
    EXPECT_EQ(coloursOf(text.get(), NSForegroundColorAttributeName())[0], "#FF0000");

    object_setIvar(scene.view(), ivar, nullptr);
    EXPECT_FALSE(send<Ref<NSAttributedString>>(scene.view(), NYX_SEL("attributedText")));
}

// ----- The business button -------------------------------------------------

Ref<UIButton> highlightButton() {
    Class cls = objc_getClass("MNBusinessAnimatedHighlightButton");
    EXPECT_NE(cls, nullptr);
    return cls ? makeView<UIButton>(cls, CGRectMake(0, 0, 200, 44)) : nullptr;
}

// Red title text put on the title label through UILabel's own setter, as
// Messenger's animation leaves it, below the label row.
void putRedTitle(UIButton* button) {
    UITextMethods<UILabel>::setAttributedText(
        button->titleLabel().get(), NYX_SEL("setAttributedText:"), message(red().get()).get());
}

TEST(HighlightButton, WithoutABackgroundGetsTheDarkerBackgroundThroughTheRule) {
    Ref<UIButton> button = highlightButton();
    ASSERT_TRUE(button);
    ASSERT_EQ(button->backgroundColor(), nullptr) << "Messenger's own has none";
    button->layoutSubviews();
    // What the background rule made of darkerBgColor for this button, as
    // the setter decides it for a direct request.
    Ref<UIButton> direct = highlightButton();
    direct->setBackgroundColor(palette("darkerBgColor"));
    ASSERT_TRUE(button->backgroundColor());
    EXPECT_EQ(hexOf(button->backgroundColor().get()), hexOf(direct->backgroundColor().get()));
}

TEST(HighlightButton, WithABackgroundKeepsIt) {
    Ref<UIButton> button = highlightButton();
    ASSERT_TRUE(button);
    button->setBackgroundColor(red().get());
    Ref<UIColor> before = button->backgroundColor();
    button->layoutSubviews();
    EXPECT_EQ(button->backgroundColor().get(), before.get());
}

TEST(HighlightButton, TitleIsRecolouredAtLayout) {
    Ref<UIButton> button = highlightButton();
    ASSERT_TRUE(button);
    putRedTitle(button.get());
    // What layout reads: the red text with the label's font filled into the
    // run that has none.
    Ref<NSAttributedString> before = button->titleLabel()->attributedText();
    ASSERT_EQ(coloursOf(before.get(), NSForegroundColorAttributeName())[0], "#FF0000");
    button->layoutSubviews();
    expectRecoloured(held<UILabel>(button->titleLabel().get()), before.get());
}

// UIButton's own layout still runs under the add-on: the title follows the
// button's new size.
TEST(HighlightButton, LayoutStillLaysTheTitleOutToTheButton) {
    Ref<UIButton> button = highlightButton();
    ASSERT_TRUE(button);
    button->setFrame(CGRectMake(0, 0, 120, 40));
    button->layoutSubviews();
    EXPECT_EQ(button->titleLabel()->frame(), CGRectMake(0, 0, 120, 40));
}

// ----- The action sheet's items --------------------------------------------

Ref<UIView> actionItem() {
    Ref<UIView> item = makeNamedView("MNActionSheetButtonItemView");
    send<void>(item.get(), NYX_SEL("setTitle:"), "Delete"_ns.get());
    return item;
}

UILabel* titleViewOf(UIView* item) {
    Ivar ivar = class_getInstanceVariable(object_getClass(item), "_titleView");
    EXPECT_NE(ivar, nullptr);
    return ivar ? objc_cast<UILabel>(object_getIvar(item, ivar)) : nullptr;
}

TEST(ActionSheetItem, TitleViewIsRecolouredInTextAndColourAtLayout) {
    Ref<UIView> item = actionItem();
    UILabel* title = titleViewOf(item.get());
    ASSERT_TRUE(title);
    // Red text and colour, set below the label rows.
    const SEL setText = NYX_SEL("setAttributedText:");
    UITextMethods<UILabel>::setAttributedText(title, setText, message(red().get()).get());
    UITextMethods<UILabel>::setTextColor(title, NYX_SEL("setTextColor:"), red().get());
    Ref<NSAttributedString> before = title->attributedText();
    item->layoutSubviews();
    expectRecoloured(held<UILabel>(title), before.get());
    EXPECT_EQ(hexOf(UITextMethods<UILabel>::textColor(title, NYX_SEL("textColor")).get()),
              mainHex());
}

// The item's own layout still runs under the add-on.
TEST(ActionSheetItem, LayoutStillLaysTheTitleViewOutToTheItem) {
    Ref<UIView> item = actionItem();
    UILabel* title = titleViewOf(item.get());
    ASSERT_TRUE(title);
    item->setFrame(CGRectMake(0, 0, 200, 50));
    item->layoutSubviews();
    EXPECT_EQ(title->frame(), CGRectMake(16, 0, 168, 50));
}

TEST(ActionSheetItem, WithoutATitleViewLayoutDoesNothingMore) {
    Ref<UIView> item = actionItem();
    Ivar ivar = class_getInstanceVariable(object_getClass(item.get()), "_titleView");
    ASSERT_NE(ivar, nullptr);
    object_setIvar(item.get(), ivar, nullptr);
    item->layoutSubviews();
    EXPECT_EQ(titleViewOf(item.get()), nullptr);
}

// ----- The search bar --------------------------------------------------------

UITextField* fieldOf(UISearchBar* bar) {
    return objc_cast<UITextField>(
        object_getIvar(bar, class_getInstanceVariable(UISearchBar::class_(), "_searchField")));
}

TEST(SearchBar, FieldShowsMainTextTintAndATemplateIconInTheMainTextColour) {
    Ref<UISearchBar> bar = makeView<UISearchBar>(UISearchBar::class_(), CGRectMake(0, 0, 375, 56));
    UITextField* field = fieldOf(bar.get());
    ASSERT_TRUE(field);
    auto* icon = objc_cast<UIImageView>(field->leftView().get());
    ASSERT_TRUE(icon);
    ASSERT_EQ(icon->image()->renderingMode(), UIImageRenderingModeAutomatic);
    bar->layoutSubviews();

    EXPECT_EQ(hexOf(UITextMethods<UITextField>::textColor(field, NYX_SEL("textColor")).get()),
              mainHex());
    EXPECT_EQ(field->tintColor().get(), palette("tintColor"));
    ASSERT_TRUE(icon->image());
    EXPECT_EQ(icon->image()->renderingMode(), UIImageRenderingModeAlwaysTemplate);
    EXPECT_EQ(icon->tintColor().get(), mainText());

    // Drawn, every opaque pixel of the magnifier is the main text colour.
    UIGraphicsBeginImageContextWithOptions(icon->bounds().size, false, 1);
    UIImageViewDrawContent(icon, UIGraphicsGetCurrentContext());
    Ref<UIImage> shown = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    int opaque = 0;
    CGFloat r = 0, g = 0, b = 0, a = 0;
    mainText()->getRed(&r, &g, &b, &a);
    const Bytes main{static_cast<uint8_t>(r * 255 + 0.5), static_cast<uint8_t>(g * 255 + 0.5),
                     static_cast<uint8_t>(b * 255 + 0.5), 255};
    for (const auto& row : pixelsOf(shown.get())) {
        for (const Bytes& pixel : row) {
            if (pixel[3] == 255) {
                ++opaque;
                EXPECT_EQ(pixel, main);
            }
        }
    }
    EXPECT_GT(opaque, 0) << "the magnifier shows";
}

// The bar's own layout still runs under the add-on: its field follows the
// bar's new size.
TEST(SearchBar, LayoutStillLaysTheFieldOutToTheBar) {
    Ref<UISearchBar> bar = makeView<UISearchBar>(UISearchBar::class_(), CGRectMake(0, 0, 375, 56));
    UITextField* field = fieldOf(bar.get());
    ASSERT_TRUE(field);
    bar->setFrame(CGRectMake(0, 0, 200, 44));
    bar->layoutSubviews();
    EXPECT_EQ(field->frame(), CGRectMake(8, 8, 184, 28));
}

// A bar whose field cannot be found by its key: layout goes on without it.
Ref<objc_object> noValue(objc_object*, SEL, NSString*) {
    objc_raise("NSUndefinedKeyException", "no such key");
}

TEST(SearchBar, WithoutAFieldForTheKeyLayoutDoesNothingMore) {
    Class cls = testClass("UISearchBar", "NyxTestSearchBarWithoutField");
    ASSERT_TRUE(cls);
    class_addMethod(cls, sel_registerName("valueForKey:"), &noValue);
    Ref<UISearchBar> bar = makeView<UISearchBar>(cls, CGRectMake(0, 0, 375, 56));
    EXPECT_NO_THROW(bar->layoutSubviews());
    UITextField* field = fieldOf(bar.get());
    EXPECT_EQ(hexOf(UITextMethods<UITextField>::textColor(field, NYX_SEL("textColor")).get()),
              "#000000");
    auto* icon = objc_cast<UIImageView>(field->leftView().get());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->image()->renderingMode(), UIImageRenderingModeAutomatic);
}

// A bar whose key hands out a field made afresh, which nothing but the
// caller's reference keeps: the row holds that reference while it colours
// the field, so the field is alive (one reference or more) when its tint is
// set, the row's last use of it.
uint32_t gRefsWhenTinted = 0;

void recordTint(UITextField* self, SEL, UIColor*) {
    gRefsWhenTinted = self->retainCount();
}

Ref<objc_object> freshField(objc_object*, SEL, NSString*) {
    Class cls = testClass("UITextField", "NyxTestFieldRecordingItsTint");
    class_addMethod(cls, sel_registerName("setTintColor:"), &recordTint);
    return makeView<UITextField>(cls, CGRectMake(0, 0, 100, 28));
}

TEST(SearchBar, AFieldTheBarDoesNotKeepStaysAliveWhileItIsColoured) {
    Class cls = testClass("UISearchBar", "NyxTestSearchBarHandingOutFreshFields");
    ASSERT_TRUE(cls);
    class_addMethod(cls, sel_registerName("valueForKey:"), &freshField);
    Ref<UISearchBar> bar = makeView<UISearchBar>(cls, CGRectMake(0, 0, 375, 56));
    gRefsWhenTinted = 0;
    bar->layoutSubviews();
    EXPECT_GE(gRefsWhenTinted, 1u);
}

// ----- Rich text -------------------------------------------------------------

Ref<NSObject> richTextState(NSAttributedString* text, NSAttributedString* truncation) {
    Class cls = objc_getClass("FBRichTextState");
    EXPECT_NE(cls, nullptr);
    if (!cls) {
        return nullptr;
    }
    Ref<NSObject> state = send<Ref<NSObject>>(cls, NYX_SEL("alloc"));
    return send<Ref<NSObject>>(state.get(),
                               NYX_SEL("initWithAttributedString:truncationAttributedString:"),
                               text, truncation);
}

NSAttributedString* stateString(NSObject* state, const char* name) {
    Ivar ivar = class_getInstanceVariable(object_getClass(state), name);
    EXPECT_NE(ivar, nullptr) << name;
    return ivar ? static_cast<NSAttributedString*>(object_getIvar(state, ivar)) : nullptr;
}

// A bitmap of 120 × 30 points, black, current while it exists.
class Bitmap {
public:
    Bitmap() {
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(120, 30), true, 1);
        UIColor::blackColor()->setFill();
        UIRectFill(CGRectMake(0, 0, 120, 30));
    }
    ~Bitmap() { UIGraphicsEndImageContext(); }
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    CGContextRef context() const { return UIGraphicsGetCurrentContext(); }
    Grid pixels() const {
        Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
        return pixelsOf(image.get());
    }
};

void drawRichText(CGContextRef ctx, objc_object* parameters) {
    send<void>(objc_getClass("FBRichTextLayer"), NYX_SEL("drawInContext:parameters:"), ctx,
               parameters);
}

// After a drawing: both foreground keys in the main text colour and a clear
// background over the whole string, the other attributes kept, the stored
// string a mutable copy (stored itself, not copied again); no truncation
// text stays none.
TEST(RichText, AfterADrawingTheStateHoldsTheRecolouredMutableCopy) {
    Ref<NSAttributedString> text = message(red().get());
    Ref<NSObject> state = richTextState(text.get(), nullptr);
    ASSERT_TRUE(state);
    Bitmap bitmap;
    drawRichText(bitmap.context(), state.get());

    NSAttributedString* stored = stateString(state.get(), "_attributedString");
    ASSERT_TRUE(stored);
    EXPECT_NE(stored, text.get());
    EXPECT_TRUE(stored->isKindOfClass(NSMutableAttributedString::class_()));
    const unsigned long n = text->length();
    EXPECT_EQ(coloursOf(stored, NSForegroundColorAttributeName()), sameColour(n, mainHex()));
    EXPECT_EQ(coloursOf(stored, kCTForegroundColorAttributeName()), sameColour(n, mainHex()));
    EXPECT_EQ(coloursOf(stored, NSBackgroundColorAttributeName()), sameColour(n, "#000000"));
    EXPECT_EQ(stored->attribute(NSBackgroundColorAttributeName(), 0).get(),
              UIColor::clearColor().get());
    EXPECT_EQ(stored->attribute(kCTForegroundColorAttributeName(), n - 1).get(), mainText());
    EXPECT_TRUE(
        withoutColours(stored)->isEqualToAttributedString(withoutColours(text.get()).get()));
    EXPECT_EQ(stateString(state.get(), "_truncationAttributedString"), nullptr);
    // The string given is left as it was.
    EXPECT_EQ(coloursOf(text.get(), NSForegroundColorAttributeName())[0], "#FF0000");
    // The drawing that followed drew what was stored: the same pixels as
    // UIKit's attributed-string drawing of the stored string.
    const Grid drawn = bitmap.pixels();
    Ref<NSAttributedString> expected = stored->copy();
    {
        Bitmap oracle;
        UIDrawAttributedString(expected.get(), oracle.context(),
                               CGContextGetClipBoundingBox(oracle.context()));
        EXPECT_TRUE(drawn == oracle.pixels());
    }
    {
        Bitmap red;
        UIDrawAttributedString(text.get(), red.context(),
                               CGContextGetClipBoundingBox(red.context()));
        EXPECT_FALSE(drawn == red.pixels()) << "the red text draws otherwise";
    }
}

TEST(RichText, TheTruncationTextIsRecolouredToo) {
    Ref<NSAttributedString> truncation = message(red().get());
    Ref<NSObject> state = richTextState(message(red().get()).get(), truncation.get());
    ASSERT_TRUE(state);
    Bitmap bitmap;
    drawRichText(bitmap.context(), state.get());
    NSAttributedString* stored = stateString(state.get(), "_truncationAttributedString");
    ASSERT_TRUE(stored);
    EXPECT_NE(stored, truncation.get());
    EXPECT_TRUE(stored->isKindOfClass(NSMutableAttributedString::class_()));
    EXPECT_EQ(coloursOf(stored, kCTForegroundColorAttributeName()),
              sameColour(truncation->length(), mainHex()));
}

// Each drawing copies and recolours again; the state's earlier string is
// released as the new one is stored.
TEST(RichText, EveryDrawingStoresAFreshCopy) {
    Ref<NSObject> state = richTextState(message(red().get()).get(), nullptr);
    ASSERT_TRUE(state);
    Bitmap bitmap;
    drawRichText(bitmap.context(), state.get());
    Ref<NSAttributedString> first(stateString(state.get(), "_attributedString"));
    drawRichText(bitmap.context(), state.get());
    NSAttributedString* second = stateString(state.get(), "_attributedString");
    EXPECT_NE(second, first.get());
    EXPECT_TRUE(second->isEqualToAttributedString(first.get()));
    EXPECT_EQ(first->retainCount(), 1u) << "the state let go of the first copy";
}

// Left open by the design: a nil string is not copied (the copy would
// raise), and parameters that are no rich-text state are not sent the
// method they would not answer. The drawing goes on either way.
TEST(RichText, NilTextAndOtherParametersDrawWithoutRaising) {
    Ref<NSObject> state = richTextState(nullptr, nullptr);
    ASSERT_TRUE(state);
    Bitmap bitmap;
    EXPECT_NO_THROW(drawRichText(bitmap.context(), state.get()));
    EXPECT_EQ(stateString(state.get(), "_attributedString"), nullptr);
    EXPECT_NO_THROW(drawRichText(bitmap.context(), "not a state"_ns.get()));
    EXPECT_NO_THROW(drawRichText(bitmap.context(), nullptr));
}

TEST(RichText, TheAddedMethodTakesNothingAndAnswersNothing) {
    Class cls = objc_getClass("FBRichTextState");
    ASSERT_TRUE(cls);
    Method m = class_getInstanceMethod(cls, sel_registerName("updateTextColor"));
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(method_getTypeEncoding(m), "v@:");
}

} // namespace
