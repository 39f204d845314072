// The view tree: the move notifications, their order and coverage; what
// subviews answers; where insertSubview:atIndex: puts a view; the layer tree
// that follows the view tree.
#include "../support/CaseNames.h"
#include "../support/RaisedName.h"
#include "Recording.h"
#include "quartzcore/CALayer.h"

#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;
using testsupport::raisedName;
using Events = std::vector<std::string>;

// Two windows, W and V; in W a container c; a loose container l; and the
// view that moves, a, with its child b and grandchild g.
struct Scene {
    // The letter given to each view is the name under which its notifications stand in the
    // expected logs.
    Ref<UIWindow> w = recording::window("W");
    Ref<UIWindow> v = recording::window("V");
    Ref<UIView> c = recording::view("c");
    Ref<UIView> l = recording::view("l");
    Ref<UIView> a = recording::view("a");
    Ref<UIView> b = recording::view("b");
    Ref<UIView> g = recording::view("g");

    // Leaves a, with b and g below it, without a superview, and leaves v and l empty; each test
    // then places a where it needs it. The three levels let a test see that a notification reaches
    // past direct subviews.
    Scene() {
        w->addSubview(c);
        a->addSubview(b);
        b->addSubview(g);
    }
};

// Both steps are plain function pointers, so the lambdas in the table can capture nothing and
// reach the views through the Scene they are given.
struct MoveCase {
    const char* name;
    void (*before)(Scene&); // where a starts
    void (*move)(Scene&);
    // What move alone causes; the entries from building the scene and from before are thrown away.
    Events expected;
};

void loose(Scene&) {}
void inW(Scene& s) {
    s.w->addSubview(s.a);
}
void inC(Scene& s) {
    s.c->addSubview(s.a);
}
void inL(Scene& s) {
    s.l->addSubview(s.a);
}

// a moves to `to`, and with its subtree from one window to another.
Events enter(const std::string& to, const std::string& oldWindow, const std::string& newWindow) {
    // Square brackets hold the old window and parentheses the new one. The window notifications
    // run from a down to g, first all the "will" ones, then all the "did" ones, and the superview
    // pair for a encloses them. For enter("c", "nil", "W") the second entry is
    // "a.willMoveToWindow[nil](W)".
    return {
        "a.willMoveToSuperview(" + to + ")",
        "a.willMoveToWindow[" + oldWindow + "](" + newWindow + ")",
        "b.willMoveToWindow[" + oldWindow + "](" + newWindow + ")",
        "g.willMoveToWindow[" + oldWindow + "](" + newWindow + ")",
        "a.didMoveToWindow(" + newWindow + ")",
        "b.didMoveToWindow(" + newWindow + ")",
        "g.didMoveToWindow(" + newWindow + ")",
        "a.didMoveToSuperview(" + to + ")",
    };
}

// A move that changes the window expects all of enter's entries. One that changes only the
// superview expects just the pair for a, and one that changes neither expects nothing. In
// AddToViewInWindow the superview is c while the window is W, so the two names cannot be mixed up
// unnoticed.
const MoveCase kMoves[] = {
    {"AddToWindow", loose, [](Scene& s) { s.w->addSubview(s.a); }, enter("W", "nil", "W")},
    {"InsertIntoWindow", loose, [](Scene& s) { s.w->insertSubview(s.a, 0); },
     enter("W", "nil", "W")},
    {"AddToViewInWindow", loose, [](Scene& s) { s.c->addSubview(s.a); }, enter("c", "nil", "W")},
    {"RemoveFromWindow", inC, [](Scene& s) { s.a->removeFromSuperview(); },
     enter("nil", "W", "nil")},
    {"MoveBetweenWindows", inC, [](Scene& s) { s.v->addSubview(s.a); }, enter("V", "W", "V")},
    {"MoveOutOfWindowIntoLooseView", inW, [](Scene& s) { s.l->addSubview(s.a); },
     enter("l", "W", "nil")},
    {"MoveWithinOneWindow",
     inW,
     [](Scene& s) { s.c->addSubview(s.a); },
     {"a.willMoveToSuperview(c)", "a.didMoveToSuperview(c)"}},
    {"AddToLooseView",
     loose,
     [](Scene& s) { s.l->addSubview(s.a); },
     {"a.willMoveToSuperview(l)", "a.didMoveToSuperview(l)"}},
    {"RemoveFromLooseView",
     inL,
     [](Scene& s) { s.a->removeFromSuperview(); },
     {"a.willMoveToSuperview(nil)", "a.didMoveToSuperview(nil)"}},
    {"RemoveWithoutSuperview", loose, [](Scene& s) { s.a->removeFromSuperview(); }, {}},
    {"AddAgainToItsSuperview", inW, [](Scene& s) { s.w->addSubview(s.a); }, {}},
};

class MoveNotifications : public testing::TestWithParam<MoveCase> {};

TEST_P(MoveNotifications, AreSentInUIKitsOrderToTheWholeSubtree) {
    Scene scene;
    GetParam().before(scene);
    // Building the scene and placing a can log entries of their own, so the log is emptied just
    // before the move under test.
    recording::log().clear();
    GetParam().move(scene);
    EXPECT_EQ(recording::log(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, MoveNotifications, testing::ValuesIn(kMoves), caseName<MoveCase>);

TEST(ViewTree, ANotificationThatChangesTheTreeDoesNotDisturbTheWalk) {
    Scene scene;
    recording::onLayout() = nullptr;
    // b leaves its own subtree's walk by removing g while told.
    Class cls = objc_allocateClassPair(recording::viewClass(), "TreeChangingView");
    class_addMethod(
        cls, sel_registerName("willMoveToWindow:"), +[](UIView* self, SEL, UIWindow*) {
            Ref<NSArray> subviews = self->subviews();
            // The method can run again once y is gone, and objectAtIndex on an empty array would
            // raise.
            if (subviews->count() > 0) {
                send<void>(subviews->objectAtIndex(0), NYX_SEL("removeFromSuperview"));
            }
        });
    objc_registerClassPair(cls);
    Ref<UIView> changer = recording::named(makeView<UIView>(cls), "x");
    changer->addSubview(recording::view("y"));
    recording::log().clear();
    scene.w->addSubview(changer);
    // The subview was removed in the middle of the walk, and x still arrived in the window.
    EXPECT_EQ(changer->subviews()->count(), 0u);
    EXPECT_EQ(changer->window().get(), scene.w.get());
}

TEST(ViewTree, SubviewsAnswersACopy) {
    Scene scene;
    // Taken while a holds only b, so its count must stay 1 after x is added.
    Ref<NSArray> before = scene.a->subviews();
    scene.a->addSubview(recording::view("x"));
    EXPECT_EQ(before->count(), 1u) << "an array answered earlier keeps what it held";
    EXPECT_EQ(scene.a->subviews()->count(), 2u);
    EXPECT_NE(before.get(), scene.a->subviews().get());
}

struct InsertCase {
    const char* name;
    long index;
    // The resulting order of one-letter names, where x is inserted among p, q and r.
    std::string order;
};

// Index 3 equals the number of subviews and is the last exact position; 99 lies beyond it and is
// treated as the end instead of raising.
const InsertCase kInserts[] = {
    {"AtTheFront", 0, "xpqr"},
    {"InTheMiddle", 1, "pxqr"},
    {"AtTheEnd", 3, "pqrx"},
    {"PastTheEndAppends", 99, "pqrx"},
};

// Joins the names from back to front. One letter for each view keeps the string unambiguous.
std::string order(UIView* parent) {
    std::string s;
    Ref<NSArray> subviews = parent->subviews();
    for (const Ref<objc_object>& v : subviews->elements()) {
        s += recording::nameOf(static_cast<UIView*>(v.get()));
    }
    return s;
}

// The views whose layers the parent's layer holds, in order.
std::string layerOrder(UIView* parent) {
    std::string s;
    Ref<NSArray> sublayers = parent->layer()->sublayers();
    for (const Ref<objc_object>& l : sublayers->elements()) {
        // A view's layer has that view as its delegate, which leads from the layer back to a name.
        // This holds as long as each sublayer belongs to a recording view.
        Ref<objc_object> view = static_cast<CALayer*>(l.get())->delegate();
        s += recording::nameOf(static_cast<UIView*>(view.get()));
    }
    return s;
}

class InsertSubview : public testing::TestWithParam<InsertCase> {};

TEST_P(InsertSubview, PutsTheViewAtTheIndexAndItsLayerWithIt) {
    Ref<UIView> parent = recording::view("o");
    for (const char* n : {"p", "q", "r"}) {
        parent->addSubview(recording::view(n));
    }
    parent->insertSubview(recording::view("x"), GetParam().index);
    // The same string is expected of views and layers, so a layer put at another position than its
    // view fails the second check.
    EXPECT_EQ(order(parent), GetParam().order);
    EXPECT_EQ(layerOrder(parent), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(Table, InsertSubview, testing::ValuesIn(kInserts), caseName<InsertCase>);

TEST(ViewTree, ANegativeIndexRaises) {
    Ref<UIView> parent = recording::view("o");
    // Unlike an index past the end, one below zero is not clamped.
    EXPECT_EQ(raisedName([&] { parent->insertSubview(recording::view("x"), -1); }),
              "NSRangeException");
}

TEST(ViewTree, ReinsertingMovesWithinTheSameSuperview) {
    Ref<UIView> parent = recording::view("o");
    Ref<UIView> p = recording::view("p");
    parent->addSubview(p);
    parent->addSubview(recording::view("q"));
    // Adding p a second time takes it from its old place to the front, so "pq" becomes "qp" and
    // not "pqp".
    parent->addSubview(p);
    EXPECT_EQ(order(parent), "qp");
    EXPECT_EQ(layerOrder(parent), "qp");
}

TEST(ViewTree, AViewCannotContainItself) {
    Scene scene;
    EXPECT_EQ(raisedName([&] { scene.a->addSubview(scene.a); }), "NSInvalidArgumentException");
    // Here a is the grandparent of g, so the call would close a loop; the check has to follow the
    // whole chain of superviews and not just compare the two views.
    EXPECT_EQ(raisedName([&] { scene.g->addSubview(scene.a); }), "NSInvalidArgumentException");
    EXPECT_EQ(scene.g->superview(), scene.b.get()) << "the tree is unchanged";
}

TEST(ViewTree, MovingAViewTakesItsLayerAlong) {
    Scene scene;
    scene.c->addSubview(scene.a);
    // There is no removeFromSuperview in between: adding to l must itself take the view and its
    // layer out of c.
    scene.l->addSubview(scene.a);
    EXPECT_EQ(scene.a->layer()->superlayer().get(), scene.l->layer());
    // A layer that has lost its last sublayer answers null, not an empty array.
    EXPECT_EQ(scene.c->layer()->sublayers(), nullptr);
    scene.a->removeFromSuperview();
    EXPECT_EQ(scene.a->layer()->superlayer(), nullptr);
    EXPECT_EQ(scene.a->superview(), nullptr);
}

TEST(ViewTree, ASubviewOutlivingItsSuperviewHasNone) {
    Ref<UIView> child = recording::view("x");
    {
        // This is the only reference the test holds to the parent, so the parent goes at the
        // closing brace while child lives on. Its links upward must be cleared by then, or the
        // checks below would follow dangling pointers.
        Ref<UIView> parent = recording::view("o");
        parent->addSubview(child);
    }
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_EQ(child->layer()->superlayer(), nullptr);
    EXPECT_EQ(child->window(), nullptr);
}

} // namespace
