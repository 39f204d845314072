// A view's frame, bounds and center kept consistent as UIKit keeps them,
// the sizes controls keep, and the tint a view inherits.
#include "../support/CaseNames.h"
#include "../support/ColorHex.h"
#include "Recording.h"
#include "uikit/UIColorHexForm.h"
#include "uikit/UIImageView.h"
#include "uikit/UIScrollView.h"
#include "uikit/UISwitch.h"

#include <gtest/gtest.h>

namespace {

using testsupport::hexOf;

using testsupport::caseName;
using testsupport::PrintTo;

// Drives views through their setters and checks that the related properties follow. The table
// cases change one view and compare frame, bounds and center together. The tint tests build small
// view trees to show that a tint is looked up through the superviews, and that a change is
// reported to the views it reaches. The last group covers views whose size or bounds origin has a
// further meaning: image views, switches and scroll views.
struct GeometryCase {
    const char* name;
    void (*change)(UIView*);
    CGRect frame;
    CGRect bounds;
    CGPoint center;
};

// Every case starts from frame {10, 20, 100, 50}: center {60, 45}.
const GeometryCase kGeometry[] = {
    {"SetFrame", [](UIView* v) { v->setFrame(CGRectMake(0, 0, 40, 30)); }, CGRectMake(0, 0, 40, 30),
     CGRectMake(0, 0, 40, 30), CGPointMake(20, 15)},
    {"SetCenterMovesTheFrame", [](UIView* v) { v->setCenter(CGPointMake(0, 0)); },
     CGRectMake(-50, -25, 100, 50), CGRectMake(0, 0, 100, 50), CGPointMake(0, 0)},
    {"SetBoundsSizeKeepsTheCenter", [](UIView* v) { v->setBounds(CGRectMake(0, 0, 20, 10)); },
     CGRectMake(50, 40, 20, 10), CGRectMake(0, 0, 20, 10), CGPointMake(60, 45)},
    {"BoundsOriginLeavesTheFrame", [](UIView* v) { v->setBounds(CGRectMake(7, 9, 100, 50)); },
     CGRectMake(10, 20, 100, 50), CGRectMake(7, 9, 100, 50), CGPointMake(60, 45)},
    {"SetFrameKeepsTheBoundsOrigin",
     [](UIView* v) {
         // The bounds origin has to be set first, so that the frame change after it can show that
         // only the size is replaced: {7, 9} stays while 100 × 50 becomes 10 × 10.
         v->setBounds(CGRectMake(7, 9, 100, 50));
         v->setFrame(CGRectMake(0, 0, 10, 10));
     },
     CGRectMake(0, 0, 10, 10), CGRectMake(7, 9, 10, 10), CGPointMake(5, 5)},
};

class Geometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(Geometry, FrameBoundsAndCenterAgree) {
    Ref<UIView> v = makeView<UIView>(UIView::class_(), CGRectMake(10, 20, 100, 50));
    GetParam().change(v);
    // The frame origin is the center less half the bounds size: with center {60, 45} and size 20 ×
    // 10 it is {50, 40}. The bounds origin plays no part.
    EXPECT_EQ(v->frame(), GetParam().frame);
    EXPECT_EQ(v->bounds(), GetParam().bounds);
    EXPECT_EQ(v->center(), GetParam().center);
}

INSTANTIATE_TEST_SUITE_P(Table, Geometry, testing::ValuesIn(kGeometry), caseName<GeometryCase>);

TEST(Tint, AViewWithoutItsOwnTakesItsSuperviewsAndTheRootTakesTheSystemBlue) {
    Ref<UIWindow> w = recording::window("W");
    Ref<UIView> p = recording::view("p");
    Ref<UIView> q = recording::view("q");
    w->addSubview(p);
    p->addSubview(q);
    EXPECT_EQ(hexOf(w->tintColor().get()), "#007AFF");
    EXPECT_EQ(hexOf(q->tintColor().get()), "#007AFF");
    // A view with no superview ends its search at once and gets the same default.
    EXPECT_EQ(hexOf(recording::view("loose")->tintColor().get()), "#007AFF");
    EXPECT_EQ(w->tintColor().get(), recording::view("other")->tintColor().get())
        << "one default for every view";
    w->setTintColor(UIColor::redColor());
    // Comparing pointers works only because redColor gives the same object on each call. The tint
    // passes through p, which has none of its own yet.
    EXPECT_EQ(q->tintColor().get(), UIColor::redColor().get());
    p->setTintColor(UIColor::greenColor());
    EXPECT_EQ(q->tintColor().get(), UIColor::greenColor().get());
    EXPECT_EQ(w->tintColor().get(), UIColor::redColor().get());
    // Out of the tree, q loses p's green at once, as nothing was stored in q itself.
    q->removeFromSuperview();
    EXPECT_EQ(hexOf(q->tintColor().get()), "#007AFF") << "inherited, not copied";
}

TEST(Tint, SettingATintTellsTheViewsThatInheritIt) {
    Ref<UIView> p = recording::view("p");
    Ref<UIView> q = recording::view("q");
    Ref<UIView> r = recording::view("r");
    Ref<UIView> s = recording::view("s");
    p->addSubview(q);
    p->addSubview(r);
    r->addSubview(s);
    // Its own tint cuts r, and s below it, off from whatever p is given later.
    r->setTintColor(UIColor::blueColor());
    // Cleared after the setup, so that the log holds only what p's change causes. The expected
    // order is the changed view first, then its heir.
    recording::log().clear();
    p->setTintColor(UIColor::redColor());
    EXPECT_EQ(recording::log(),
              (std::vector<std::string>{"p.tintColorDidChange", "q.tintColorDidChange"}))
        << "r and s keep r's own tint";
}

} // namespace

namespace {

TEST(ControlGeometry, AnImageViewTakesItsImagesSize) {
    Ref<UIImage> image = UIImage::make(CGSizeMake(24, 16));
    Ref<UIImageView> view =
        staticRefCast<UIImageView>(send<Ref<NSObject>>(UIImageView::class_(), NYX_SEL("alloc")))
            ->initWithImage(image);
    EXPECT_EQ(view->frame(), CGRectMake(0, 0, 24, 16));
    view->setImage(UIImage::make(CGSizeMake(40, 30)));
    // The frame is made too small on purpose, so that sizeToFit has to take 40 × 30 from the new
    // image while leaving the origin at {5, 5}.
    view->setFrame(CGRectMake(5, 5, 1, 1));
    view->sizeToFit();
    EXPECT_EQ(view->frame(), CGRectMake(5, 5, 40, 30)) << "the origin stays";
}

TEST(ControlGeometry, ASwitchKeepsItsOwnSize) {
    Ref<UISwitch> toggle = makeView<UISwitch>(UISwitch::class_(), CGRectMake(10, 10, 200, 200));
    // The origin asked for is honoured but the size is not: 200 × 200 becomes 51 × 31, and the
    // later 5 × 5 is overruled in the same way.
    EXPECT_EQ(toggle->frame(), CGRectMake(10, 10, 51, 31));
    toggle->setFrame(CGRectMake(0, 0, 5, 5));
    EXPECT_EQ(toggle->bounds().size, UISwitch::kSize);
}

TEST(ControlGeometry, AScrollViewsContentOffsetIsItsBoundsOrigin) {
    Ref<UIScrollView> scroll =
        makeView<UIScrollView>(UIScrollView::class_(), CGRectMake(0, 0, 100, 200));
    // Offset and bounds origin are one value seen from two sides, so the test writes each and
    // reads the other: 150 through the offset, then 40 through the bounds.
    scroll->setContentOffset(CGPointMake(0, 150));
    EXPECT_EQ(scroll->bounds(), CGRectMake(0, 150, 100, 200));
    EXPECT_EQ(scroll->frame(), CGRectMake(0, 0, 100, 200)) << "scrolling leaves the frame";
    scroll->setBounds(CGRectMake(0, 40, 100, 200));
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 40));
}

} // namespace
