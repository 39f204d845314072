// View controllers load their view once, on first request: loadView, then
// viewDidLoad.
#include "../support/CaseNames.h"
#include "../support/RaisedName.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

// Checks when a view controller makes its view, what a window does with its root controller's
// view, and where content is framed in relation to a navigation bar. The loading tests build
// controller classes at run time whose methods append to this one process-wide log; the fixture
// empties it before each test, so an expected list holds that test's steps alone. The bar tests
// run a table of cases through UIViewControllerContentFrame, and the last test puts a navigation
// controller in a window and reads the frames after layout.
std::vector<std::string>& events() {
    static std::vector<std::string> log;
    return log;
}

// A controller class that logs both steps; with `ownView` its loadView makes
// a label instead of calling UIViewController's.
Class controllerClass(const char* name, bool ownView) {
    // A registered class stays for the life of the process and its name cannot be allocated twice,
    // so the second test that asks for a name gets the class made for the first. In that case
    // ownView is not looked at: one name has to go with one value of it.
    Class c = objc_getClass(name);
    if (c) {
        return c;
    }
    c = objc_allocateClassPair(UIViewController::class_(), name);
    if (ownView) {
        class_addMethod(
            c, sel_registerName("loadView"), +[](UIViewController* self, SEL) {
                events().push_back("loadView");
                // The superclass is not called, so this label is the only view the controller
                // gets.
                self->setView(makeView<UILabel>(UILabel::class_()));
            });
    } else {
        class_addMethod(
            c, sel_registerName("loadView"), +[](UIViewController* self, SEL cmd) {
                events().push_back("loadView");
                // The class is looked up by name because a lambda turned into a function pointer
                // can capture nothing, not even c. A class made by this branch therefore has to be
                // called LoggingController.
                sendSuper<void>(objc_getClass("LoggingController"), self, cmd);
            });
    }
    class_addMethod(
        c, sel_registerName("viewDidLoad"), +[](UIViewController* self, SEL) {
            // The suffix records whether the view was already in place when this method ran, so
            // the expected log also proves that the view is set before viewDidLoad is sent.
            events().push_back(self->isViewLoaded() ? "viewDidLoad(loaded)" : "viewDidLoad");
        });
    objc_registerClassPair(c);
    return c;
}

class ViewLoading : public testing::Test {
protected:
    void SetUp() override { events().clear(); }
};

TEST_F(ViewLoading, HappensOnFirstRequestAndOnce) {
    Ref<UIViewController> c =
        objc_new<UIViewController>(controllerClass("LoggingController", false));
    // This has to be asked before view() is, and it must not load anything itself, which the empty
    // log on the next line confirms.
    EXPECT_FALSE(c->isViewLoaded());
    EXPECT_TRUE(events().empty()) << "nothing is loaded before the view is asked for";
    Ref<UIView> view = c->view();
    EXPECT_EQ(events(), (std::vector<std::string>{"loadView", "viewDidLoad(loaded)"}));
    EXPECT_TRUE(c->isViewLoaded());
    EXPECT_EQ(object_getClass(view), UIView::class_()) << "the default loadView's plain view";
    // A second request answers the same object, and the log still holding two entries shows that
    // neither step ran again.
    EXPECT_EQ(c->view().get(), view.get());
    EXPECT_EQ(events().size(), 2u);
}

TEST_F(ViewLoading, TheControllersOwnLoadViewMakesTheView) {
    Ref<UIViewController> c = objc_new<UIViewController>(controllerClass("LabelController", true));
    EXPECT_EQ(object_getClass(c->view()), UILabel::class_());
    EXPECT_EQ(events(), (std::vector<std::string>{"loadView", "viewDidLoad(loaded)"}));
}

TEST_F(ViewLoading, AWindowsRootControllerLoadsAndFillsTheWindow) {
    Ref<UIWindow> window = makeView<UIWindow>(UIWindow::class_(), CGRectMake(0, 0, 300, 600));
    Ref<UIViewController> c =
        objc_new<UIViewController>(controllerClass("LoggingController", false));
    window->setRootViewController(c);
    // The test has not called view() yet, so both entries come from the window asking for it.
    EXPECT_EQ(events().size(), 2u);
    EXPECT_EQ(c->view()->superview(), window.get());
    EXPECT_EQ(c->view()->frame(), CGRectMake(0, 0, 300, 600));
    Ref<UIViewController> next = objc_new<UIViewController>(UIViewController::class_());
    window->setRootViewController(next);
    EXPECT_EQ(c->view()->superview(), nullptr) << "the previous content left the window";
    // One subview means that the next controller's view took the place of the old one and was not
    // stacked over it.
    EXPECT_EQ(window->subviews()->count(), 1u);
}

TEST_F(ViewLoading, ALoadViewThatSetsNoViewRaises) {
    Class cls = objc_allocateClassPair(UIViewController::class_(), "ViewlessController");
    // This loadView neither sets a view nor calls the superclass, so the request for the view ends
    // without one.
    class_addMethod(
        cls, sel_registerName("loadView"), +[](UIViewController*, SEL) {});
    objc_registerClassPair(cls);
    Ref<UIViewController> c = objc_new<UIViewController>(cls);
    EXPECT_EQ(testsupport::raisedName([&] { c->view(); }), "NSInternalInconsistencyException");
}

TEST(ViewController, StoresExtendedLayoutIncludesOpaqueBars) {
    Ref<UIViewController> c = objc_new<UIViewController>(UIViewController::class_());
    EXPECT_FALSE(c->extendedLayoutIncludesOpaqueBars());
    c->setExtendedLayoutIncludesOpaqueBars(true);
    EXPECT_TRUE(c->extendedLayoutIncludesOpaqueBars());
    EXPECT_FALSE(c->isViewLoaded()) << "storing it loads nothing";
}

// --- Where a controller's view is laid out under a bar ---------------------------

// A navigation bar that answers isTranslucent as the case says, made as a
// run-time subclass: the bar class's own property is not needed here.
UIView* barOf(bool translucent) {
    // Index 0 is the opaque bar and 1 the translucent one. Each is made on first request and kept,
    // since its class name can be registered only once; the caller gets a borrowed pointer.
    static Ref<UIView> bars[2];
    Ref<UIView>& bar = bars[translucent];
    if (!bar) {
        const char* name = translucent ? "TestTranslucentBar" : "TestOpaqueBar";
        Class cls = objc_allocateClassPair(UINavigationBar::class_(), name);
        if (translucent) {
            class_addMethod(
                cls, sel_registerName("isTranslucent"), +[](UIView*, SEL) { return true; });
        } else {
            class_addMethod(
                cls, sel_registerName("isTranslucent"), +[](UIView*, SEL) { return false; });
        }
        objc_registerClassPair(cls);
        bar = makeView<UIView>(cls, CGRectMake(0, 0, 375, 88));
    }
    return bar.get();
}

using testsupport::PrintTo;

struct UnderBarCase {
    const char* name;
    const char* bar; // "opaque", "translucent", "plain" (no isTranslucent) or "none"
    // Stored in the controller as extendedLayoutIncludesOpaqueBars before the frame is computed.
    bool extended;
    CGRect frame;
};

class ContentUnderBar : public testing::TestWithParam<UnderBarCase> {};

TEST_P(ContentUnderBar, FillsTheContainerUnlessTheBarIsOpaqueAndNotExtendedUnder) {
    const UnderBarCase& c = GetParam();
    static Ref<UIView> plain =
        makeView<UIView>(UINavigationBar::class_(), CGRectMake(0, 0, 375, 88));
    const std::string bar = c.bar;
    // A word other than the three tested here gives a null bar, so a misspelt one would silently
    // run as "none".
    UIView* view = bar == "opaque"        ? barOf(false)
                   : bar == "translucent" ? barOf(true)
                   : bar == "plain"       ? plain.get()
                                          : nullptr;
    Ref<UIViewController> controller = objc_new<UIViewController>(UIViewController::class_());
    controller->setExtendedLayoutIncludesOpaqueBars(c.extended);
    EXPECT_EQ(UIViewControllerContentFrame(controller.get(), CGRectMake(0, 0, 375, 812), view),
              c.frame);
}

const CGRect kWhole = CGRectMake(0, 0, 375, 812);
// Starts at the bar's lower edge and reaches the container's bottom: 812 - 88 = 724.
const CGRect kBelowBar = CGRectMake(0, 88, 375, 724);

// Only the first row loses the bar's height. The second differs from it in the flag alone and the
// third in the bar alone, so each condition is tested by itself.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentUnderBar,
    testing::Values(UnderBarCase{"OpaqueBar", "opaque", false, kBelowBar},
                    UnderBarCase{"OpaqueBarExtendedUnder", "opaque", true, kWhole},
                    UnderBarCase{"TranslucentBar", "translucent", false, kWhole},
                    UnderBarCase{"BarWithoutTheProperty", "plain", false, kWhole},
                    UnderBarCase{"NoBar", "none", false, kWhole}),
    testsupport::caseName<UnderBarCase>);

TEST(NavigationController, LaysItsBarAcrossTheTopAndTheTopControllersViewBelowOrUnderIt) {
    Ref<UIWindow> window = makeView<UIWindow>(UIWindow::class_(), CGRectMake(0, 0, 375, 812));
    Ref<UIViewController> top = objc_new<UIViewController>(UIViewController::class_());
    Ref<UINavigationController> nav =
        UINavigationController::alloc()->initWithRootViewController(top);
    window->setRootViewController(nav.get());
    // The frames are read straight afterwards, so the pending layout has to be carried out first.
    window->layoutIfNeeded();
    Ref<UINavigationBar> bar = nav->navigationBar();
    EXPECT_EQ(nav->topViewController().get(), top.get());
    EXPECT_EQ(bar->frame(), CGRectMake(0, 0, 375, 88));
    EXPECT_EQ(nav->view()->subviews()->lastObject().get(), bar.get()) << "the bar in front";
    EXPECT_EQ(top->view()->frame(), kWhole) << "a bar is translucent unless it says otherwise";
    EXPECT_EQ(top->view()->superview(), nav->view().get());
}

} // namespace
