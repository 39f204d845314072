// Responder chains: from views, controllers, windows and the application,
// with the application's delegate a responder or not.
#include "../support/CaseNames.h"
#include "uikit/UIApplication.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

Class appDelegateClass() {
    static const Class cls = [] {
        Class c = objc_allocateClassPair(UIResponder::class_(), "ChainAppDelegate");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

// A window holding a controller's root view with a nested view, a plain
// view directly in the window, and a loose view.
struct Hierarchy {
    Ref<UIWindow> window = makeView<UIWindow>(UIWindow::class_());
    Ref<UIViewController> controller = objc_new<UIViewController>(UIViewController::class_());
    Ref<UIView> nested = makeView<UIView>(UIView::class_());
    Ref<UIView> inWindow = makeView<UIView>(UIView::class_());
    Ref<UIView> loose = makeView<UIView>(UIView::class_());

    Hierarchy() {
        window->setRootViewController(controller);
        controller->view()->addSubview(nested);
        window->addSubview(inWindow);
    }
};

struct ChainCase {
    const char* name;
    const char* delegateClass; // nil: no delegate
    UIResponder* (*start)(Hierarchy&);
    std::vector<std::string> chain; // class names after the start
};

const ChainCase kChains[] = {
    {"ViewInControllersRootView",
     nullptr,
     [](Hierarchy& h) -> UIResponder* { return h.nested->superview(); },
     {"UIViewController", "UIWindow", "UIApplication"}},
    {"NestedView",
     nullptr,
     [](Hierarchy& h) -> UIResponder* { return h.nested; },
     {"UIView", "UIViewController", "UIWindow", "UIApplication"}},
    {"ViewInWindowWithoutController",
     nullptr,
     [](Hierarchy& h) -> UIResponder* { return h.inWindow; },
     {"UIWindow", "UIApplication"}},
    {"LooseView", nullptr, [](Hierarchy& h) -> UIResponder* { return h.loose; }, {}},
    {"Controller",
     nullptr,
     [](Hierarchy& h) -> UIResponder* { return h.controller; },
     {"UIWindow", "UIApplication"}},
    {"Window", nullptr, [](Hierarchy& h) -> UIResponder* { return h.window; }, {"UIApplication"}},
    {"ApplicationWithResponderDelegate",
     "ChainAppDelegate",
     [](Hierarchy&) -> UIResponder* { return UIApplication::sharedApplication(); },
     {"ChainAppDelegate"}},
    {"ApplicationWithNonResponderDelegate",
     "NSObject",
     [](Hierarchy&) -> UIResponder* { return UIApplication::sharedApplication(); },
     {}},
};

class ResponderChain : public testing::TestWithParam<ChainCase> {
protected:
    void TearDown() override { UIApplication::sharedApplication()->setDelegate(nullptr); }
};

TEST_P(ResponderChain, GoesThroughControllersWindowAndApplication) {
    appDelegateClass();
    const ChainCase& c = GetParam();
    Ref<NSObject> delegate =
        c.delegateClass ? objc_new<NSObject>(objc_getClass(c.delegateClass)) : nullptr;
    UIApplication::sharedApplication()->setDelegate(delegate);
    Hierarchy h;
    std::vector<std::string> chain;
    for (Ref<UIResponder> r = c.start(h)->nextResponder(); r && chain.size() < 10;
         r = r->nextResponder()) {
        chain.push_back(class_getName(object_getClass(r)));
    }
    EXPECT_EQ(chain, c.chain);
}

INSTANTIATE_TEST_SUITE_P(Table, ResponderChain, testing::ValuesIn(kChains), caseName<ChainCase>);

TEST(ResponderChain, AControllersViewAnswersTheControllerItself) {
    Hierarchy h;
    EXPECT_EQ(h.controller->view()->nextResponder().get(), h.controller.get());
    EXPECT_EQ(h.controller->nextResponder().get(), h.window.get());
}

TEST(ResponderChain, AViewLeftByItsControllerAnswersItsSuperview) {
    Hierarchy h;
    Ref<UIView> root = h.controller->view();
    h.controller->setView(makeView<UIView>(UIView::class_()));
    EXPECT_EQ(root->nextResponder().get(), h.window.get());
}

TEST(ResponderChain, AViewOutlivingItsControllerForgetsIt) {
    Ref<UIView> root;
    {
        Ref<UIViewController> c = objc_new<UIViewController>(UIViewController::class_());
        root = c->view();
    }
    EXPECT_EQ(root->nextResponder(), nullptr);
}

} // namespace
