// Alert controllers as UIKit has them: what they hold, the view tree they
// load for each style, the cancel part and its panel read where an add-on
// reads it, and presenting them over a controller.
#include "../support/ColorHex.h"
#include "../support/RaisedName.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIButton.h"
#include "uikit/UIWindow.h"
#include "uikit/_UIAlertControllerView.h"
#include "uikit/_UIAlertControlleriOSActionSheetCancelBackgroundView.h"
#include "uikit/_UIDimmingKnockoutBackdropView.h"

#include <gtest/gtest.h>

namespace {

// The string made here is a temporary where callers write ns(...).get(): it lives to the end of
// the full expression, so the raw pointer holds for the call it is passed to and must not be
// stored beyond it.
Ref<NSString> ns(const char* text) {
    return NSString::make(text);
}

// The null third argument leaves the action without a handler; a test that needs one builds its
// action directly.
Ref<UIAlertAction> action(const char* title, UIAlertActionStyle style) {
    return UIAlertAction::actionWithTitle(ns(title).get(), style, nullptr);
}

// An index past the end answers null instead of asking the array: with one subview, index 1 gives
// null, which a test can assert on. The view itself must not be null, since it is dereferenced at
// once.
Ref<UIView> subview(UIView* view, unsigned long index) {
    Ref<NSArray> subviews = view->subviews();
    return index < subviews->count() ? objc_cast<UIView>(subviews->objectAtIndex(index)) : nullptr;
}

// Names come from each object's own class, in subview order from back to front, so comparing the
// whole vector checks exact classes, their number and their stacking at once.
std::vector<std::string> classNames(UIView* view) {
    std::vector<std::string> names;
    Ref<NSArray> subviews = view->subviews();
    for (const Ref<objc_object>& s : subviews->elements()) {
        names.emplace_back(class_getName(object_getClass(s.get())));
    }
    return names;
}

// The tree tests depend on this content: title and message give two labels, the one field follows
// them, and the two actions give two buttons. The null handler adds the field without configuring
// it.
Ref<UIAlertController> renameAlert() {
    Ref<UIAlertController> alert = UIAlertController::alertControllerWithTitle(
        ns("Rename").get(), ns("A new name").get(), UIAlertControllerStyleAlert);
    alert->addTextFieldWithConfigurationHandler(nullptr);
    alert->addAction(action("Cancel", UIAlertActionStyleCancel).get());
    alert->addAction(action("Save", UIAlertActionStyleDefault).get());
    return alert;
}

TEST(AlertController, KeepsItsActionsAndTextFieldsInOrderAndAnswersCopies) {
    Ref<UIAlertController> alert = UIAlertController::alertControllerWithTitle(
        ns("T").get(), nullptr, UIAlertControllerStyleAlert);
    EXPECT_EQ(alert->textFields(), nullptr) << "none yet";
    EXPECT_EQ(alert->actions()->count(), 0u);
    // Taken while the alert is still empty and held across both additions, so that its count later
    // shows whether the array is a snapshot or a live view.
    Ref<NSArray> before = alert->actions();
    alert->addAction(action("One", UIAlertActionStyleDefault).get());
    alert->addAction(action("Two", UIAlertActionStyleDestructive).get());
    EXPECT_EQ(before->count(), 0u) << "an array already answered does not change";
    Ref<NSArray> actions = alert->actions();
    ASSERT_EQ(actions->count(), 2u);
    // The destructive action was added second, so its style at index 1 shows that order is kept.
    // The cast is unchecked; the count asserted above makes sure the index exists.
    EXPECT_EQ(static_cast<UIAlertAction*>(actions->objectAtIndex(1).get())->style(),
              UIAlertActionStyleDestructive);
    std::vector<objc_object*> configured;
    alert->addTextFieldWithConfigurationHandler(
        NSBlock::make([&](objc_object* field) { configured.push_back(field); }).get());
    // The handler has already run, once, when the add call returns. This has to be an assertion
    // that stops the test, because configured[0] is read below.
    ASSERT_EQ(configured.size(), 1u);
    ASSERT_EQ(alert->textFields()->count(), 1u);
    EXPECT_EQ(alert->textFields()->objectAtIndex(0).get(), configured[0])
        << "the handler configures the very field the alert keeps";
    EXPECT_TRUE(objc_cast<UITextField>(configured[0]));
    EXPECT_EQ(alert->preferredStyle(), UIAlertControllerStyleAlert);
    EXPECT_EQ(alert->message(), nullptr);
}

TEST(AlertController, AnActionSheetTakesNoTextFieldAndNoNilAction) {
    Ref<UIAlertController> sheet = UIAlertController::alertControllerWithTitle(
        nullptr, nullptr, UIAlertControllerStyleActionSheet);
    EXPECT_EQ(
        testsupport::raisedName([&] { sheet->addTextFieldWithConfigurationHandler(nullptr); }),
        "NSInternalInconsistencyException");
    // The refused call leaves nothing behind: the answer is still null, as for an alert that never
    // had a field, and not an empty array.
    EXPECT_EQ(sheet->textFields(), nullptr);
    EXPECT_EQ(testsupport::raisedName([&] { sheet->addAction(nullptr); }),
              "NSInvalidArgumentException");
}

TEST(AlertController, AnActionsHandlerIsCalledWithTheActionWhenChosen) {
    objc_object* chosen = nullptr;
    Ref<UIAlertAction> save =
        UIAlertAction::actionWithTitle(ns("Save").get(), UIAlertActionStyleDefault,
                                       NSBlock::make([&](objc_object* a) { chosen = a; }).get());
    save->choose();
    // The handler's argument is the very action that was chosen, compared by pointer.
    EXPECT_EQ(chosen, save.get());
    action("No handler", UIAlertActionStyleDefault)->choose(); // nothing to call
}

// The alert's tree: the card, and in its first subview the two parts each
// on a backdrop; the header holds the labels and the text field, the
// buttons part the two buttons side by side.
TEST(AlertController, AnAlertLoadsTheCardWithItsPartsOnBackdrops) {
    Ref<UIAlertController> alert = renameAlert();
    Ref<UIView> view = alert->view();
    EXPECT_EQ(object_getClass(view), _UIAlertControllerView::class_());
    // Stops here unless there is exactly one subview, since the card is dereferenced on the next
    // lines.
    ASSERT_EQ(view->subviews()->count(), 1u);
    Ref<UIView> card = subview(view.get(), 0);
    Ref<UIView> stack = subview(card.get(), 0);
    ASSERT_TRUE(stack);
    // Each backdrop comes directly before the part it backs, and so lies behind it: index 0 backs
    // the header at 1, index 2 backs the buttons at 3. The indexes used below rest on this order.
    EXPECT_EQ(classNames(stack.get()),
              (std::vector<std::string>{"_UIDimmingKnockoutBackdropView", "UIView",
                                        "_UIDimmingKnockoutBackdropView", "UIView"}));
    Ref<UIView> header = subview(stack.get(), 1);
    EXPECT_EQ(classNames(header.get()),
              (std::vector<std::string>{"UILabel", "UILabel", "UITextField"}));
    // The field in the tree is the same object that the alert answers from textFields, so what is
    // typed on screen is what a caller reads there.
    EXPECT_EQ(subview(header.get(), 2).get(), alert->textFields()->objectAtIndex(0).get());
    Ref<UIView> buttons = subview(stack.get(), 3);
    EXPECT_EQ(classNames(buttons.get()),
              (std::vector<std::string>{"UIButton", "UIView", "UIButton"}));
    // Both frames are in the coordinates of the same parent, so equal frames mean that the
    // backdrop covers its part exactly.
    EXPECT_EQ(subview(stack.get(), 0)->frame(), header->frame()) << "the header's backdrop";
    EXPECT_EQ(subview(stack.get(), 2)->frame(), buttons->frame()) << "the buttons' backdrop";
    EXPECT_TRUE(card->clipsToBounds());
}

TEST(AlertController, AnActionSheetPutsItsCancelActionInTheCancelPart) {
    Ref<UIAlertController> sheet = UIAlertController::alertControllerWithTitle(
        nullptr, ns("Ada").get(), UIAlertControllerStyleActionSheet);
    // Cancel is added first and still ends up outside the group, in the part after it: the style
    // decides the place, not the order of adding.
    sheet->addAction(action("Cancel", UIAlertActionStyleCancel).get());
    sheet->addAction(action("Mute", UIAlertActionStyleDefault).get());
    Ref<UIView> container = subview(sheet->view().get(), 0);
    EXPECT_EQ(classNames(container.get()),
              (std::vector<std::string>{"UIView",
                                        "_UIAlertControlleriOSActionSheetCancelBackgroundView"}));
    Ref<UIView> group = subview(container.get(), 0);
    EXPECT_EQ(classNames(group.get()),
              (std::vector<std::string>{"_UIDimmingKnockoutBackdropView", "UIView"}));
    // The Ref returned by subview ends with this statement; the raw pointer stays good because the
    // container still holds the view.
    auto* cancel = static_cast<_UIAlertControlleriOSActionSheetCancelBackgroundView*>(
        subview(container.get(), 1).get());
    EXPECT_EQ(classNames(cancel), (std::vector<std::string>{"UIView", "UIButton"}));
    auto* button = objc_cast<UIButton>(subview(cancel, 1).get());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleForState(UIControlStateNormal)->text(), "Cancel");
    EXPECT_EQ(subview(cancel, 0).get(), cancel->backgroundView().get()) << "the panel, at the back";
}

// The panel is where the variable's offset says: read there it is the
// panel itself, borrowed; and the cancel part lays it over its bounds.
TEST(AlertController, TheCancelPartsPanelLiesAtItsVariablesOffset) {
    Ref<_UIAlertControlleriOSActionSheetCancelBackgroundView> cancel =
        makeView<_UIAlertControlleriOSActionSheetCancelBackgroundView>(
            _UIAlertControlleriOSActionSheetCancelBackgroundView::class_(),
            CGRectMake(0, 0, 300, 57));
    // The variable is looked up by its exact name, here without a leading underscore, so renaming
    // it breaks any reader that finds it this way.
    Ivar ivar = class_getInstanceVariable(object_getClass(cancel), "backgroundView");
    ASSERT_NE(ivar, nullptr);
    // The encoding "@" stands for an object pointer, which is what allows the read below to treat
    // the slot as an id.
    EXPECT_STREQ(ivar_getTypeEncoding(ivar), "@");
    Ref<UIView> panel = cancel->backgroundView();
    // Counted after the local Ref has taken its own reference, so any later difference could only
    // come from the raw read.
    const uint32_t references = panel->retainCount();
    // The offset counts from the start of the object as an id, so the pointer is converted to id
    // before the byte arithmetic. A plain pointer is then copied out of the slot, and no reference
    // is taken.
    id atOffset = *reinterpret_cast<id*>(reinterpret_cast<char*>(static_cast<id>(cancel.get())) +
                                         ivar_getOffset(ivar));
    EXPECT_EQ(atOffset, panel.get());
    EXPECT_EQ(panel->retainCount(), references);
    EXPECT_EQ(testsupport::hexOf(panel->backgroundColor().get()), "#FFFFFF");
    // The panel gets its frame during layout, so this must come before the comparison; the bounds
    // are 300 by 57 from the origin.
    cancel->layoutIfNeeded();
    EXPECT_EQ(panel->frame(), CGRectMake(0, 0, 300, 57));
}

// A class whose C++ type mixes in the text facade (no data of its own)
// keeps its variables at their offsets too: the field's left view read
// there is the one its getter answers.
TEST(AlertController, VariablesOfAClassWithAMixInLieAtTheirOffsets) {
    Ref<UITextField> field = makeView<UITextField>(UITextField::class_());
    Ref<UIView> left = makeView<UIView>(UIView::class_(), CGRectMake(0, 0, 16, 16));
    field->setLeftView(left.get());
    Ivar ivar = class_getInstanceVariable(UITextField::class_(), "_leftView");
    ASSERT_NE(ivar, nullptr);
    // With more than one C++ base, a pointer to the field and a pointer to its id part may differ,
    // so static_cast goes first to let the compiler adjust the address before the offset is added.
    id atOffset = *reinterpret_cast<id*>(reinterpret_cast<char*>(static_cast<id>(field.get())) +
                                         ivar_getOffset(ivar));
    EXPECT_EQ(atOffset, left.get());
    EXPECT_EQ(atOffset, field->leftView().get());
}

// --- Presenting ----------------------------------------------------------------

class Presenting : public testing::Test {
protected:
    // Runs anew before each test of the fixture. Making the presenter the window's root puts its
    // view in a window, without which presenting is refused. The 375 by 812 size is the source of
    // the positions expected below.
    void SetUp() override {
        window_ = makeView<UIWindow>(UIWindow::class_(), CGRectMake(0, 0, 375, 812));
        presenter_ = objc_new<UIViewController>(UIViewController::class_());
        window_->setRootViewController(presenter_.get());
    }

    Ref<UIWindow> window_;
    Ref<UIViewController> presenter_;
};

TEST_F(Presenting, ShowsTheViewOverTheWholeWindowInFrontAndCallsTheCompletion) {
    Ref<UIAlertController> alert = renameAlert();
    int completions = 0;
    presenter_->presentViewController(alert.get(), true,
                                      NSBlock::make([&](objc_object*) { ++completions; }).get());
    // Even with animation asked for, the completion has run by the time the call returns; nothing
    // is waited for in between.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(presenter_->presentedViewController().get(), alert.get());
    EXPECT_EQ(alert->presentingViewController().get(), presenter_.get());
    Ref<UIView> view = alert->view();
    // The view goes into the window itself, not into the presenter's view.
    EXPECT_EQ(view->superview(), window_.get());
    EXPECT_EQ(window_->subviews()->lastObject().get(), view.get()) << "in front";
    EXPECT_EQ(view->frame(), window_->bounds());
    // The card is placed by layout, so its frame is read only afterwards. The alert's view fills
    // the window from the origin, so the card's frame can be compared with window positions: 375 /
    // 2 = 187.5 and 812 / 2 = 406.
    window_->layoutIfNeeded();
    const CGRect card = subview(view.get(), 0)->frame();
    EXPECT_DOUBLE_EQ(CGRectGetMidX(card), 187.5) << "an alert sits in the middle";
    EXPECT_DOUBLE_EQ(CGRectGetMidY(card), 406);
    EXPECT_EQ(view->nextResponder(), alert.get());
}

TEST_F(Presenting, AnActionSheetSitsAtTheFootOfTheScreen) {
    Ref<UIAlertController> sheet = UIAlertController::alertControllerWithTitle(
        nullptr, nullptr, UIAlertControllerStyleActionSheet);
    sheet->addAction(action("Cancel", UIAlertActionStyleCancel).get());
    presenter_->presentViewController(sheet.get(), false, nullptr);
    window_->layoutIfNeeded();
    const CGRect content = subview(sheet->view().get(), 0)->frame();
    // The content ends 34 points above the window's foot, at 778.
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(content), 812 - 34);
    EXPECT_DOUBLE_EQ(CGRectGetMidX(content), 187.5);
}

TEST_F(Presenting, NothingIsPresentedTwiceOrFromOutsideAWindow) {
    Ref<UIAlertController> first = renameAlert();
    Ref<UIAlertController> second = renameAlert();
    presenter_->presentViewController(first.get(), false, nullptr);
    int completions = 0;
    // One block serves both refused calls, so the single count at the end covers the two of them:
    // a refused presentation does not call its completion.
    Ref<NSBlock> count = NSBlock::make([&](objc_object*) { ++completions; });
    presenter_->presentViewController(second.get(), false, count.get());
    EXPECT_EQ(presenter_->presentedViewController().get(), first.get());
    // The refusal comes before the second alert's view is asked for, so nothing was loaded for it.
    EXPECT_FALSE(second->isViewLoaded());
    Ref<UIViewController> loose = objc_new<UIViewController>(UIViewController::class_());
    // Loads the view first, so that the refusal below is due to the missing window and not to a
    // view that was never loaded.
    loose->view();
    loose->presentViewController(second.get(), false, count.get());
    EXPECT_EQ(loose->presentedViewController(), nullptr) << "its view is in no window";
    EXPECT_EQ(completions, 0);
}

TEST_F(Presenting, DismissingTakesTheViewOutAndForgetsBothWays) {
    Ref<UIAlertController> alert = renameAlert();
    presenter_->presentViewController(alert.get(), false, nullptr);
    int completions = 0;
    // Sent to the presented alert itself, not to its presenter; the links on both sides are
    // cleared all the same.
    alert->dismissViewControllerAnimated(false,
                                         NSBlock::make([&](objc_object*) { ++completions; }).get());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(alert->view()->superview(), nullptr);
    EXPECT_EQ(presenter_->presentedViewController(), nullptr);
    EXPECT_EQ(alert->presentingViewController(), nullptr);
    // Works only because the dismissal cleared the presenter's link: while an alert is still up,
    // another presentation is refused. The same alert can be used again.
    presenter_->presentViewController(alert.get(), false, nullptr);
    EXPECT_EQ(presenter_->presentedViewController().get(), alert.get()) << "presented again";
}

} // namespace
