// Responder chains: from views, controllers, windows and the application,
// with the application's delegate a responder or not.
#include "../support/CaseNames.h"
#include "quartzcore/CALayer.h"
#include "uikit/UIApplication.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// Builds a small scene of a window, a controller and three views, then walks nextResponder() from
// a chosen start and compares the class names met with a table. The table cases set the
// application's delegate before the walk, and the fixture clears it afterwards because the
// application object is shared between tests. Further tests use the same scene to check reference
// counts and what a view answers once its controller has dropped it or is gone.
Class appDelegateClass() {
    static const Class cls = [] {
        // The static initialiser runs this once per process, since the class name is registered
        // globally while the parameterised test calls the function for each case.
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
        // Nested goes into the controller's view, so its chain passes through the controller. The
        // view added to the window directly skips the controller, and the loose one gets no
        // superview, hence its empty chain.
        controller->view()->addSubview(nested);
        window->addSubview(inWindow);
    }
};

struct ChainCase {
    const char* name;
    const char* delegateClass; // nil: no delegate
    // The start is a function of the scene because each test builds its own Hierarchy after the
    // table exists.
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
    // A delegate left in place would add a link to the chains of later tests.
    void TearDown() override { UIApplication::sharedApplication()->setDelegate(nullptr); }
};

TEST_P(ResponderChain, GoesThroughControllersWindowAndApplication) {
    // Called for its side effect: the class must be registered before objc_getClass can find it by
    // name below.
    appDelegateClass();
    const ChainCase& c = GetParam();
    Ref<NSObject> delegate =
        c.delegateClass ? objc_new<NSObject>(objc_getClass(c.delegateClass)) : nullptr;
    UIApplication::sharedApplication()->setDelegate(delegate);
    Hierarchy h;
    std::vector<std::string> chain;
    // The start itself is left out of the list. The limit of 10 turns a cycle into a failed
    // comparison instead of an endless loop; the longest expected chain has 4 names.
    for (Ref<UIResponder> r = c.start(h)->nextResponder(); r && chain.size() < 10;
         r = r->nextResponder()) {
        chain.push_back(class_getName(object_getClass(r)));
    }
    EXPECT_EQ(chain, c.chain);
}

INSTANTIATE_TEST_SUITE_P(Table, ResponderChain, testing::ValuesIn(kChains), caseName<ChainCase>);

TEST(ResponderChain, AControllersViewAnswersTheControllerItself) {
    Hierarchy h;
    EXPECT_EQ(h.controller->view()->nextResponder(), h.controller.get());
    EXPECT_EQ(h.controller->nextResponder(), h.window.get());
}

// What a getter answered and the answer's reference count while the caller
// still holds the answer (a Ref result would hold one more).
struct Answer {
    objc_object* object;
    uint32_t references;
};
// Taking the answer by reference adds no count of its own, and a temporary Ref lives until the
// call is over. With a count of 3 before, a plain pointer reads 3 and a Ref result reads 4.
template <class P>
Answer whileHeld(const P& answer) {
    objc_object* object = answer;
    return {object, object ? object->retainCount() : 0};
}

// The getters of stored objects answer them at +0: each answer is the object
// its owner keeps, with no reference taken while the caller reads it.
TEST(ResponderChain, StoredObjectsAreAnsweredWithoutAReference) {
    Hierarchy scene;
    // Gives the identifier getter an object to answer, as the loop reads a count from each owner.
    scene.nested->setAccessibilityIdentifier(NSString::make("nested"));
    const Ref<UIView> root = scene.controller->view();
    struct Read {
        const char* what;
        objc_object* owner; // the object the getter answers
        Answer (*read)(Hierarchy&);
    };
    const Read reads[] = {
        {"superview", root.get(), [](Hierarchy& h) { return whileHeld(h.nested->superview()); }},
        {"a view's nextResponder", root.get(),
         [](Hierarchy& h) { return whileHeld(h.nested->nextResponder()); }},
        {"a root view's nextResponder", scene.controller.get(),
         [](Hierarchy& h) { return whileHeld(h.controller->view()->nextResponder()); }},
        {"a controller's nextResponder", scene.window.get(),
         [](Hierarchy& h) { return whileHeld(h.controller->nextResponder()); }},
        {"accessibilityIdentifier", scene.nested->accessibilityIdentifier(),
         [](Hierarchy& h) { return whileHeld(h.nested->accessibilityIdentifier()); }},
        {"layer", scene.nested->layer(), [](Hierarchy& h) { return whileHeld(h.nested->layer()); }},
    };
    for (const Read& r : reads) {
        // Read just before the getter, so references held by the scene and by root are in both
        // counts and cancel out.
        const uint32_t before = r.owner->retainCount();
        const Answer answer = r.read(scene);
        EXPECT_EQ(answer.object, r.owner) << r.what;
        EXPECT_EQ(answer.references, before) << r.what;
    }
}

TEST(ResponderChain, AViewLeftByItsControllerAnswersItsSuperview) {
    Hierarchy h;
    // This reference keeps the old view alive after setView replaces it, so its next responder can
    // still be asked for.
    Ref<UIView> root = h.controller->view();
    h.controller->setView(makeView<UIView>(UIView::class_()));
    EXPECT_EQ(root->nextResponder(), h.window.get());
}

TEST(ResponderChain, AViewOutlivingItsControllerForgetsIt) {
    // Declared outside the block so that the view survives the controller, which is released at
    // the closing brace. With no superview either, the answer is null.
    Ref<UIView> root;
    {
        Ref<UIViewController> c = objc_new<UIViewController>(UIViewController::class_());
        root = c->view();
    }
    EXPECT_EQ(root->nextResponder(), nullptr);
}

} // namespace
