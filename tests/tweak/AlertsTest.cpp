// The rows of view controllers, alerts and the action sheet's cancel part,
// against UIKit's real controllers and views, with the add-on started
// through its real path (the program's environment): every controller whose
// viewDidLoad reaches UIViewController's is laid out under opaque bars; an
// alert's tint, parts and text fields take the palette, whatever its tree
// holds; the cancel panel takes the darker background on every layout pass.
#include "../support/CaseNames.h"
#include "Scene.h"
#include "uikit/UIAlertController.h"
#include "uikit/UINavigationBar.h"
#include "uikit/_UIAlertControlleriOSActionSheetCancelBackgroundView.h"
#include "uikit/_UIDimmingKnockoutBackdropView.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// The palette is looked up at call time, because the exported colour can be found only after the
// environment's SetUp has loaded the add-on; a namespace-scope constant would be filled before
// that. If the symbol is missing this yields "nil", so a comparison then fails against any real
// colour.
std::string mainHex() {
    return hex(palette("mainTextColor"));
}
// Compares as hex text like mainHex(), so two distinct colour objects with the same components
// count as equal here.
std::string darkerHex() {
    return hex(palette("darkerBgColor"));
}

// The result owns the string. Callers pass ns("...").get() inside a single call, where the
// temporary lives until the end of the full expression; a pointer kept beyond that statement would
// need its own Ref.
Ref<NSString> ns(const char* text) {
    return NSString::make(text);
}

// An index past the end gives a null Ref instead of an out-of-range access. The view itself must
// not be null, since it is asked for its subviews straight away; this matters when calls are
// nested to walk down a tree.
Ref<UIView> subview(UIView* view, unsigned long index) {
    Ref<NSArray> subviews = view->subviews();
    return index < subviews->count() ? objc_cast<UIView>(subviews->objectAtIndex(index)) : nullptr;
}

// A window with a plain controller to present over; kept for the test.
class OverAController : public testing::Test {
protected:
    void SetUp() override {
        window_ = makeView<UIWindow>(UIWindow::class_(), CGRectMake(0, 0, 375, 812));
        presenter_ = objc_new<UIViewController>(UIViewController::class_());
        window_->setRootViewController(presenter_.get());
    }

    // Presents without animation and then forces layout, so that the controller's view is loaded
    // and laid out by the time this returns and a test can look at the result at once.
    void present(UIViewController* controller) {
        presenter_->presentViewController(controller, false, nullptr);
        window_->layoutIfNeeded();
    }

    Ref<UIWindow> window_;
    Ref<UIViewController> presenter_;
};

// --- UIViewController viewDidLoad --------------------------------------------

// A controller class of the case: UIKit's, Messenger's, or a test subclass
// whose viewDidLoad calls UIViewController's or does not.
Class controllerClass(const std::string& kind) {
    // These two kinds are classes built at run time; any other kind is taken as the name of an
    // existing class and looked up at the end, giving null if there is none, which the test
    // asserts against.
    if (kind == "CallsSuper" || kind == "OwnOnly") {
        const std::string name = "NyxTestController" + kind;
        // A registered class stays for the life of the process and its name can't be allocated a
        // second time, so a repeated run has to reuse the first one.
        if (Class cls = objc_getClass(name)) {
            return cls;
        }
        Class cls = objc_allocateClassPair(UIViewController::class_(), name);
        if (kind == "CallsSuper") {
            class_addMethod(
                cls, NYX_SEL("viewDidLoad"), +[](UIViewController* self, SEL cmd) {
                    // The class is named explicitly because the search for the super method must
                    // start from the class that defines this one. Starting from the object's own
                    // class would call this same method again for an instance of a further
                    // subclass. The lambda becomes a plain function pointer, so it can't capture
                    // cls.
                    sendSuper<void>(objc_getClass("NyxTestControllerCallsSuper"), self, cmd);
                });
        } else {
            // The empty body ends the chain here: UIViewController's viewDidLoad does not run for
            // this class, so the flag is expected to keep its default.
            class_addMethod(
                cls, NYX_SEL("viewDidLoad"), +[](UIViewController*, SEL) {});
        }
        objc_registerClassPair(cls);
        return cls;
    }
    return objc_getClass(kind);
}

struct ControllerCase {
    const char* name;
    const char* kind;
    // Doubles as the expected value of extendedLayoutIncludesOpaqueBars once the view is loaded.
    bool reachesUIViewController;
};

// The parameterised cases register under the suite "Table/ControllerViewDidLoad", so the plain
// TEST further down can use the same suite name with the default fixture without a clash.
class ControllerViewDidLoad : public testing::TestWithParam<ControllerCase> {};

TEST_P(ControllerViewDidLoad, ExtendsTheLayoutUnderOpaqueBarsWhenUIViewControllersRuns) {
    const ControllerCase& c = GetParam();
    Class cls = controllerClass(c.kind);
    ASSERT_NE(cls, nullptr) << c.kind;
    Ref<UIViewController> controller = objc_new<UIViewController>(cls);
    EXPECT_FALSE(controller->extendedLayoutIncludesOpaqueBars()) << "UIKit's default";
    // Asking for the view is what loads it and so runs viewDidLoad. The default has to be read
    // before this line, or there would be no "before" to compare with.
    controller->view();
    EXPECT_EQ(controller->extendedLayoutIncludesOpaqueBars(), c.reachesUIViewController);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ControllerViewDidLoad,
    testing::Values(ControllerCase{"UIViewController", "UIViewController", true},
                    ControllerCase{"SubclassCallingSuper", "CallsSuper", true},
                    ControllerCase{"SubclassNotCallingSuper", "OwnOnly", false},
                    ControllerCase{"AlertController", "UIAlertController", true},
                    ControllerCase{"MessengersComposeController", "MNComposeViewController", true}),
    caseName<ControllerCase>);

// What it is for: under an opaque bar the view is laid out over the whole
// container, as under a translucent one.
TEST(ControllerViewDidLoad, PutsTheViewUnderAnOpaqueBar) {
    // Registered once and then found by name, for the same reason as the controller classes above.
    Class opaque = objc_getClass("NyxTestOpaqueBar");
    if (!opaque) {
        opaque = objc_allocateClassPair(UINavigationBar::class_(), "NyxTestOpaqueBar");
        // Overriding the getter fixes the bar as opaque whatever translucency is set on it, so the
        // outcome depends on the controller's flag alone.
        class_addMethod(
            opaque, NYX_SEL("isTranslucent"), +[](UIView*, SEL) { return false; });
        objc_registerClassPair(opaque);
    }
    Ref<UIView> bar = makeView<UIView>(opaque, CGRectMake(0, 0, 375, 88));
    Ref<UIViewController> controller = objc_new<UIViewController>(UIViewController::class_());
    const CGRect whole = CGRectMake(0, 0, 375, 812);
    EXPECT_EQ(UIViewControllerContentFrame(controller.get(), whole, bar.get()),
              CGRectMake(0, 88, 375, 724))
        << "before its view is loaded";
    // Loading the view sets the flag. Before it the frame starts below the 88-point bar and is 812
    // - 88 = 724 high; afterwards it is the whole 812 from the top.
    controller->view();
    EXPECT_EQ(UIViewControllerContentFrame(controller.get(), whole, bar.get()), whole);
}

// --- UIAlertController viewDidLoad --------------------------------------------

Ref<UIAlertController> renameAlert(int fields) {
    Ref<UIAlertController> alert = UIAlertController::alertControllerWithTitle(
        ns("Rename").get(), ns("A new name").get(), UIAlertControllerStyleAlert);
    // With a null handler nothing configures the fields, so a text colour seen later does not come
    // from the test. With a count of zero the loop adds none.
    for (int i = 0; i < fields; ++i) {
        alert->addTextFieldWithConfigurationHandler(nullptr);
    }
    alert->addAction(
        UIAlertAction::actionWithTitle(ns("OK").get(), UIAlertActionStyleDefault, nullptr).get());
    return alert;
}

using AlertRows = OverAController;

TEST_F(AlertRows, TintPartsAndTextFieldsOfAnAlertTakeThePalette) {
    Ref<UIAlertController> alert = renameAlert(2);
    EXPECT_EQ(
        hex(static_cast<UITextField*>(alert->textFields()->firstObject().get())->textColor().get()),
        "#000000")
        << "UIKit's default, until the alert's view is loaded";
    present(alert.get());
    Ref<UIView> view = alert->view();
    EXPECT_EQ(hex(view->tintColor().get()), mainHex());
    // The parts sit two levels down: the alert view's first subview, then that one's first
    // subview, whose children are looked at one by one below.
    Ref<UIView> stack = subview(subview(view.get(), 0).get(), 0);
    Ref<NSArray> parts = stack->subviews();
    // The count is asserted first, since the loop would pass without checking anything if the
    // array were empty.
    ASSERT_EQ(parts->count(), 4u);
    for (const Ref<objc_object>& element : parts->elements()) {
        auto* part = static_cast<UIView*>(element.get());
        // Each part is either hidden, if it is a backdrop or a subclass of one, or given the
        // darker background and left visible. Testing by kind matches the subclass case in the
        // AlertTree table.
        if (object_isKindOfClass(part, _UIDimmingKnockoutBackdropView::class_())) {
            EXPECT_TRUE(part->isHidden());
        } else {
            EXPECT_FALSE(part->isHidden());
            EXPECT_EQ(hex(part->backgroundColor().get()), darkerHex());
        }
    }
    Ref<NSArray> fields = alert->textFields();
    ASSERT_EQ(fields->count(), 2u);
    for (const Ref<objc_object>& field : fields->elements()) {
        EXPECT_EQ(hex(static_cast<UITextField*>(field.get())->textColor().get()), mainHex());
    }
}

TEST_F(AlertRows, AnActionSheetsGroupLosesItsBackdropAndItsContentDarkens) {
    Ref<UIAlertController> sheet = UIAlertController::alertControllerWithTitle(
        nullptr, ns("Ada").get(), UIAlertControllerStyleActionSheet);
    sheet->addAction(
        UIAlertAction::actionWithTitle(ns("Mute").get(), UIAlertActionStyleDefault, nullptr).get());
    present(sheet.get());
    // The same two steps down as in the alert. In this sheet the group's first child is the
    // backdrop and its second is the content, hence the indexes 0 and 1 below.
    Ref<UIView> group = subview(subview(sheet->view().get(), 0).get(), 0);
    EXPECT_TRUE(subview(group.get(), 0)->isHidden());
    EXPECT_EQ(hex(subview(group.get(), 1)->backgroundColor().get()), darkerHex());
    // Without text fields the getter gives nil, not an empty array, so presenting a sheet also
    // covers the case where there are no fields to colour.
    EXPECT_EQ(sheet->textFields(), nullptr);
}

// Alert trees of other shapes, made by an alert subclass's own loadView:
// only the children of the first subview's first subview are treated, a
// subclass of the backdrop counts as one, and a tree too shallow to have
// them still gets its tint and its fields' colour.
struct TreeCase {
    const char* name;
    // Builds the view; names the views the test looks at by identifier.
    void (*build)(UIView* view);
    // The three lists are checked independently, and a view is found by its identifier, so
    // identifiers must be unique within one tree.
    std::vector<std::string> hidden;    // identifiers of views hidden afterwards
    std::vector<std::string> darkened;  // identifiers given darkerBgColor
    std::vector<std::string> untouched; // shown, and no background
};

// The class is looked up by name, so it must be registered before the tree is built. Children are
// appended in call order, and that order decides which one is the "first subview" in the cases
// below.
Ref<UIView> child(UIView* parent, const char* cls, const char* identifier) {
    Ref<UIView> view = makeView<UIView>(objc_getClass(cls), CGRectMake(0, 0, 10, 10));
    view->setAccessibilityIdentifier(ns(identifier).get());
    parent->addSubview(view.get());
    return view;
}

// The way a case reaches loadView, which is a captureless function and can't be handed one. It
// must be set before the alert's view is loaded, and it points at the test's parameter, so it is
// meaningful only while that test runs.
const TreeCase* currentTree = nullptr;

// One class serves all the tree cases, because its loadView reads currentTree afresh on each load
// instead of fixing a shape at registration.
Class shapedAlertClass() {
    if (Class cls = objc_getClass("NyxTestShapedAlert")) {
        return cls;
    }
    // A subclass with nothing of its own, there to tell a kind-of test from a comparison of exact
    // classes. It is registered here because the table's build functions look it up by name.
    if (!objc_getClass("NyxTestKnockoutSubclass")) {
        objc_registerClassPair(objc_allocateClassPair(_UIDimmingKnockoutBackdropView::class_(),
                                                      "NyxTestKnockoutSubclass"));
    }
    Class cls = objc_allocateClassPair(UIAlertController::class_(), "NyxTestShapedAlert");
    class_addMethod(
        cls, NYX_SEL("loadView"), +[](UIViewController* self, SEL) {
            Ref<UIView> view = makeView<UIView>(UIView::class_(), CGRectMake(0, 0, 375, 812));
            // The tree is complete before the view is handed to the controller, so viewDidLoad,
            // which follows loadView, sees its final shape. UIAlertController's own loadView is
            // not called, so none of UIKit's alert parts are mixed in.
            currentTree->build(view.get());
            self->setView(view.get());
        });
    objc_registerClassPair(cls);
    return cls;
}

// Searches depth first, the view itself before its subviews. The pointer returned is borrowed from
// the tree, so the caller must keep the root alive; null means that no view has the identifier.
UIView* find(UIView* view, const std::string& identifier) {
    Ref<NSString> own = view->accessibilityIdentifier();
    if (own && own->text() == identifier) {
        return view;
    }
    Ref<NSArray> subviews = view->subviews();
    for (const Ref<objc_object>& s : subviews->elements()) {
        if (UIView* found = find(static_cast<UIView*>(s.get()), identifier)) {
            return found;
        }
    }
    return nullptr;
}

// The parameter comes in through WithParamInterface because OverAController is already a
// testing::Test; TestWithParam would bring in a second one.
class AlertTree : public OverAController, public testing::WithParamInterface<TreeCase> {};

TEST_P(AlertTree, OnlyTheSecondLevelsChildrenAreTreatedAndTintAndFieldsAlways) {
    const TreeCase& c = GetParam();
    currentTree = &c;
    Class cls = shapedAlertClass();
    Ref<UIAlertController> alert = objc_new<UIAlertController>(cls);
    // Gives each shape one text field, so the field colour is checked even for a tree with no
    // subviews. The cast makes the null argument a block pointer instead of a nullptr_t.
    send<void>(alert.get(), NYX_SEL("addTextFieldWithConfigurationHandler:"),
               static_cast<NSBlock*>(nullptr));
    present(alert.get());
    Ref<UIView> view = alert->view();
    EXPECT_EQ(hex(view->tintColor().get()), mainHex());
    EXPECT_EQ(
        hex(static_cast<UITextField*>(alert->textFields()->firstObject().get())->textColor().get()),
        mainHex());
    for (const std::string& id : c.hidden) {
        UIView* v = find(view.get(), id);
        ASSERT_TRUE(v) << id;
        EXPECT_TRUE(v->isHidden()) << id;
        // Hiding and darkening exclude each other: a backdrop is hidden and its background is not
        // replaced.
        EXPECT_NE(hex(v->backgroundColor().get()), darkerHex()) << id;
    }
    for (const std::string& id : c.darkened) {
        UIView* v = find(view.get(), id);
        ASSERT_TRUE(v) << id;
        EXPECT_FALSE(v->isHidden()) << id;
        EXPECT_EQ(hex(v->backgroundColor().get()), darkerHex()) << id;
    }
    for (const std::string& id : c.untouched) {
        UIView* v = find(view.get(), id);
        ASSERT_TRUE(v) << id;
        EXPECT_FALSE(v->isHidden()) << id;
        // Compared with null and not with a colour, since a plain view starts without a background
        // and should still have none.
        EXPECT_EQ(v->backgroundColor(), nullptr) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AlertTree,
    testing::Values(TreeCase{"ViewWithoutSubviews", [](UIView*) {}, {}, {}, {}},
                    TreeCase{"FirstSubviewWithoutSubviews",
                             [](UIView* v) { child(v, "UIView", "card"); },
                             {},
                             {},
                             {"card"}},
                    TreeCase{"BackdropsHiddenTheirSiblingsDarkened",
                             [](UIView* v) {
                                 // The path is view, card, stack, and the stack's four children
                                 // are treated one by one. Backdrops stand first and third among
                                 // them, so a rule that looked at the first child alone, or
                                 // stopped after one backdrop, would fail.
                                 Ref<UIView> card = child(v, "UIView", "card");
                                 Ref<UIView> stack = child(card.get(), "UIView", "stack");
                                 child(stack.get(), "NyxTestKnockoutSubclass", "subclass-backdrop");
                                 child(stack.get(), "UIView", "header");
                                 child(stack.get(), "_UIDimmingKnockoutBackdropView", "backdrop");
                                 child(stack.get(), "UILabel", "label");
                             },
                             {"subclass-backdrop", "backdrop"},
                             {"header", "label"},
                             {"card", "stack"}},
                    TreeCase{"OnlyTheFirstSubviewsAtEachLevel",
                             [](UIView* v) {
                                 // Here "part" is the one view on the first-of-first path.
                                 // "deeper" is a level too low, and "second-of-card" comes after
                                 // the stack among the card's children, so both keep no
                                 // background.
                                 Ref<UIView> card = child(v, "UIView", "card");
                                 Ref<UIView> stack = child(card.get(), "UIView", "stack");
                                 Ref<UIView> part = child(stack.get(), "UIView", "part");
                                 child(part.get(), "_UIDimmingKnockoutBackdropView",
                                       "deeper-backdrop");
                                 child(part.get(), "UIView", "deeper");
                                 child(card.get(), "UIView", "second-of-card");
                                 child(v, "_UIDimmingKnockoutBackdropView", "second-of-view");
                             },
                             {},
                             {"part"},
                             {"deeper", "second-of-card", "card", "stack"}}),
    caseName<TreeCase>);

// --- The action sheet's cancel part ------------------------------------------

using CancelRow = OverAController;

Ref<UIAlertController> sheetWithCancel() {
    Ref<UIAlertController> sheet = UIAlertController::alertControllerWithTitle(
        nullptr, nullptr, UIAlertControllerStyleActionSheet);
    sheet->addAction(
        UIAlertAction::actionWithTitle(ns("Cancel").get(), UIAlertActionStyleCancel, nullptr)
            .get());
    return sheet;
}

// The cancel part is the second child of the view's first subview. The pointer stays valid through
// the sheet's view tree, not through the temporaries here, so the sheet must outlive it. Callers
// assert that it is not null.
_UIAlertControlleriOSActionSheetCancelBackgroundView* cancelPart(UIAlertController* sheet) {
    return objc_cast<_UIAlertControlleriOSActionSheetCancelBackgroundView>(
        subview(subview(sheet->view().get(), 0).get(), 1).get());
}

TEST_F(CancelRow, ThePanelTakesTheDarkerBackgroundOnEveryLayoutPass) {
    Ref<UIAlertController> sheet = sheetWithCancel();
    present(sheet.get());
    auto* cancel = cancelPart(sheet.get());
    ASSERT_TRUE(cancel);
    Ref<UIView> panel = cancel->backgroundView();
    EXPECT_EQ(hex(panel->backgroundColor().get()), darkerHex());
    EXPECT_EQ(panel->frame(), cancel->bounds()) << "the part's own layout ran";
    // Red replaces the colour from the first pass, so the check below can pass only if the next
    // layout sets it again. Without setNeedsLayout, layoutIfNeeded would have nothing to do.
    panel->setBackgroundColor(given(Given::Red).get());
    cancel->setNeedsLayout();
    cancel->layoutIfNeeded();
    EXPECT_EQ(hex(panel->backgroundColor().get()), darkerHex()) << "again on the next pass";
    EXPECT_EQ(hex(cancel->backgroundColor().get()), "nil") << "the part itself keeps none";
}

TEST_F(CancelRow, AVariableHoldingNilLeavesEverythingAsItWas) {
    Ref<UIAlertController> sheet = sheetWithCancel();
    present(sheet.get());
    auto* cancel = cancelPart(sheet.get());
    ASSERT_TRUE(cancel);
    Ref<UIView> panel = cancel->backgroundView();
    Ref<UIColor> red = given(Given::Red);
    panel->setBackgroundColor(red.get());
    // The lookup uses the variable's exact name, without an underscore, and fails the test if the
    // class has no such variable.
    Ivar ivar = class_getInstanceVariable(object_getClass(cancel), "backgroundView");
    ASSERT_NE(ivar, nullptr);
    // The panel was fetched into a Ref before this, so it can still be read once the variable no
    // longer refers to it.
    object_setIvar(cancel, ivar, nullptr);
    cancel->setNeedsLayout();
    cancel->layoutIfNeeded();
    // Compared by identity: the very object set above must still be there after the layout pass.
    EXPECT_EQ(panel->backgroundColor().get(), red.get());
    EXPECT_EQ(hex(cancel->backgroundColor().get()), "nil");
}

} // namespace
