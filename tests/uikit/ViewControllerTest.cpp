// View controllers load their view once, on first request: loadView, then
// viewDidLoad.
#include "../support/RaisedName.h"
#include "uikit/UILabel.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string>& events() {
    static std::vector<std::string> log;
    return log;
}

// A controller class that logs both steps; with `ownView` its loadView makes
// a label instead of calling UIViewController's.
Class controllerClass(const char* name, bool ownView) {
    Class c = objc_getClass(name);
    if (c) {
        return c;
    }
    c = objc_allocateClassPair(UIViewController::class_(), name);
    if (ownView) {
        class_addMethod(
            c, sel_registerName("loadView"), +[](UIViewController* self, SEL) {
                events().push_back("loadView");
                self->setView(makeView<UILabel>(UILabel::class_()));
            });
    } else {
        class_addMethod(
            c, sel_registerName("loadView"), +[](UIViewController* self, SEL cmd) {
                events().push_back("loadView");
                sendSuper<void>(objc_getClass("LoggingController"), self, cmd);
            });
    }
    class_addMethod(
        c, sel_registerName("viewDidLoad"), +[](UIViewController* self, SEL) {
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
    EXPECT_FALSE(c->isViewLoaded());
    EXPECT_TRUE(events().empty()) << "nothing is loaded before the view is asked for";
    Ref<UIView> view = c->view();
    EXPECT_EQ(events(), (std::vector<std::string>{"loadView", "viewDidLoad(loaded)"}));
    EXPECT_TRUE(c->isViewLoaded());
    EXPECT_EQ(object_getClass(view), UIView::class_()) << "the default loadView's plain view";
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
    EXPECT_EQ(events().size(), 2u);
    EXPECT_EQ(c->view()->superview().get(), window.get());
    EXPECT_EQ(c->view()->frame(), CGRectMake(0, 0, 300, 600));
    Ref<UIViewController> next = objc_new<UIViewController>(UIViewController::class_());
    window->setRootViewController(next);
    EXPECT_EQ(c->view()->superview(), nullptr) << "the previous content left the window";
    EXPECT_EQ(window->subviews()->count(), 1u);
}

TEST_F(ViewLoading, ALoadViewThatSetsNoViewRaises) {
    Class cls = objc_allocateClassPair(UIViewController::class_(), "ViewlessController");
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

} // namespace
