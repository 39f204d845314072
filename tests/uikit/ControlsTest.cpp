// Core Animation's filters by name, a button entering a window, and the
// content view of a section header placing its label.
#include "../support/CaseNames.h"
#include "objc/Class.h"
#include "quartzcore/CAFilter.h"
#include "quartzcore/CALayer.h"
#include "uikit/UIApplication.h"
#include "uikit/UIButton.h"
#include "uikit/UITableViewHeaderFooterView.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

using testsupport::PrintTo;

// --- Filters ----------------------------------------------------------------

TEST(Filter, IsMadeForAnyNameAndKeepsIt) {
    // The name is not checked when a filter is made, so unknown and empty names are expected to
    // give a filter too.
    for (const char* name : {"colorInvert", "gaussianBlur", "noSuchFilter", ""}) {
        Ref<CAFilter> filter = CAFilter::filterWithName(NSString::make(name).get());
        ASSERT_TRUE(filter) << name;
        EXPECT_EQ(filter->name()->text(), name);
        EXPECT_EQ(object_getClass(filter.get()), CAFilter::class_());
    }
}

TEST(Filter, EachRequestMakesANewFilter) {
    Ref<NSString> name = NSString::make("colorInvert");
    Ref<CAFilter> first = CAFilter::filterWithName(name.get());
    Ref<CAFilter> second = CAFilter::filterWithName(name.get());
    // Both references are still held here, so the second filter cannot have reused the first one's
    // address.
    EXPECT_NE(first.get(), second.get());
}

TEST(Filter, ANilNameMakesNone) {
    EXPECT_FALSE(CAFilter::filterWithName(nullptr));
    // The initialiser is tried directly as well, since a caller can reach it without the factory
    // method. The cast is needed because alloc's result is typed as NSObject here.
    Ref<NSObject> allocated = send<Ref<NSObject>>(CAFilter::class_(), NYX_SEL("alloc"));
    EXPECT_FALSE(staticRefCast<CAFilter>(std::move(allocated))->initWithName(nullptr));
}

TEST(Filter, ALayerHoldsItsFiltersInOrder) {
    Ref<CALayer> layer = CALayer::layer();
    Ref<CAFilter> invert = CAFilter::filterWithName(NSString::make("colorInvert").get());
    Ref<CAFilter> blur = CAFilter::filterWithName(NSString::make("gaussianBlur").get());
    layer->setFilters(NSArray::make({invert, blur}).get());
    Ref<NSArray> filters = layer->filters();
    ASSERT_EQ(filters->count(), 2u);
    // Comparing pointers requires the layer to give back the same filter objects, not equal
    // copies.
    EXPECT_EQ(filters->objectAtIndex(0).get(), invert.get());
    EXPECT_EQ(filters->objectAtIndex(1).get(), blur.get());
    // Setting null clears the list, and the getter then gives null, not an empty array.
    layer->setFilters(nullptr);
    EXPECT_FALSE(layer->filters());
}

// --- A button entering a window ---------------------------------------------

// The button's title was moved while the button was away from its window:
// entering the window again has it laid out on the next pass, where the
// title fills it again.
TEST(ButtonInWindow, EnteringAWindowLaysTheTitleOutOnTheNextPass) {
    Ref<UIWindow> window = makeView<UIWindow>(UIWindow::class_(), CGRectMake(0, 0, 200, 100));
    Ref<UIView> holder = makeView<UIView>(UIView::class_(), CGRectMake(0, 0, 200, 100));
    window->addSubview(holder.get());
    Ref<UIButton> button = makeView<UIButton>(UIButton::class_(), CGRectMake(10, 10, 80, 30));
    button->setTitle(NSString::make("Send"), UIControlStateNormal);
    holder->addSubview(button.get());
    UIApplicationRunLayoutPass();
    // An assertion, because the rest proves nothing unless the title filled the button to begin
    // with.
    ASSERT_EQ(button->titleLabel()->frame(), CGRectMake(0, 0, 80, 30));

    button->removeFromSuperview();
    button->titleLabel()->setFrame(CGRectZero);
    // This pass runs while the button is out of the window, so it cannot restore the title. The
    // next one can, once the button is back.
    UIApplicationRunLayoutPass();
    holder->addSubview(button.get());
    UIApplicationRunLayoutPass();
    EXPECT_EQ(button->titleLabel()->frame(), CGRectMake(0, 0, 80, 30));
}

// Zeroing the title's frame makes any layout visible: layoutIfNeeded would restore 80 x 30 if
// leaving the window, or moving the title, had marked the button. The test above relies on this,
// as it shows that the layout there comes from entering.
TEST(ButtonInWindow, LeavingAWindowAsksForNoLayout) {
    Ref<UIWindow> window = makeView<UIWindow>(UIWindow::class_(), CGRectMake(0, 0, 200, 100));
    Ref<UIButton> button = makeView<UIButton>(UIButton::class_(), CGRectMake(10, 10, 80, 30));
    button->setTitle(NSString::make("Send"), UIControlStateNormal);
    window->addSubview(button.get());
    UIApplicationRunLayoutPass();
    button->removeFromSuperview();
    button->titleLabel()->setFrame(CGRectZero);
    button->layoutIfNeeded();
    EXPECT_EQ(button->titleLabel()->frame(), CGRectZero);
}

TEST(ButtonInWindow, UIButtonHasADidMoveToWindowOfItsOwn) {
    Method own = class_getOwnMethod(UIButton::class_(), NYX_SEL("didMoveToWindow"));
    ASSERT_NE(own, nullptr);
    // The class_getInstanceMethod lookup gives UIView's version; a different implementation shows
    // that the button's entry does work of its own.
    EXPECT_NE(method_getImplementation(own), method_getImplementation(class_getInstanceMethod(
                                                 UIView::class_(), NYX_SEL("didMoveToWindow"))));
}

// --- Section headers ----------------------------------------------------------

struct HeaderCase {
    const char* name;
    CGSize size;
    // The label's expected frame, in the content view's coordinates.
    CGRect label;
};

class HeaderLayout : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderLayout, TheContentViewFillsTheHeaderAndPlacesTheLabelAtItsFoot) {
    const HeaderCase& c = GetParam();
    Ref<UITableViewHeaderFooterView> header = UITableViewHeaderFooterView::make(nullptr);
    // The origin at y = 200 tells the two coordinate spaces apart: a content view given the
    // header's frame instead of its bounds would fail the {0, 0} check.
    header->setFrame(CGRect{{0, 200}, c.size});
    Ref<UILabel> label = header->textLabel();
    label->setText(NSString::make("PROFILE"));
    // The header is in no window here, so its layout is asked for directly.
    header->layoutIfNeeded();
    EXPECT_EQ(header->contentView()->frame(), (CGRect{{0, 0}, c.size}));
    EXPECT_EQ(label->frame(), c.label);
    EXPECT_EQ(label->font()->pointSize(), 13);
}

// The label is 20 high with 6 below it and 16 at each side, and neither its y nor its width goes
// below zero. For 375 x 36 that gives y = 36 - 20 - 6 = 10 and width = 375 - 32 = 343. At height
// 18 the sum is -8, so y is 0; at width 20 it is -12, so the width is 0.
INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderLayout,
    testing::Values(HeaderCase{"Grouped", {375, 36}, {{16, 10}, {343, 20}}},
                    HeaderCase{"Tall", {320, 60}, {{16, 34}, {288, 20}}},
                    // Lower than the label and its margin: the label at the top.
                    HeaderCase{"Low", {320, 18}, {{16, 0}, {288, 20}}},
                    HeaderCase{"Narrow", {20, 36}, {{16, 10}, {0, 20}}}),
    testsupport::caseName<HeaderCase>);

// A view added to the content view beside the label keeps its frame; a
// content view without a label has nothing to place.
TEST(HeaderContentView, PlacesOnlyItsLabel) {
    Ref<UITableViewHeaderFooterView> header = UITableViewHeaderFooterView::make(nullptr);
    header->setFrame(CGRectMake(0, 0, 375, 36));
    Ref<UIView> content = header->contentView();
    // The badge's frame differs from the one a label would get at this size, (16, 10, 343, 20), so
    // a layout that placed every subview would be noticed.
    Ref<UIView> badge = makeView<UIView>(UIView::class_(), CGRectMake(300, 4, 20, 20));
    content->addSubview(badge.get());
    header->layoutIfNeeded();
    EXPECT_EQ(badge->frame(), CGRectMake(300, 4, 20, 20));
    EXPECT_EQ(content->frame(), CGRectMake(0, 0, 375, 36));
    EXPECT_FALSE(content->backgroundColor()) << "no background of its own";
}

} // namespace
