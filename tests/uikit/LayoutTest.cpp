// The layout pass: only views marked as needing layout are laid out,
// parents before children, once per pass; a layout that marks a view again
// leaves it for the next pass.
#include "../support/CaseNames.h"
#include "Recording.h"
#include "uikit/UIApplication.h"
#include "uikit/UIButton.h"
#include "uikit/UIImage.h"
#include "uikit/UITableViewCell.h"

#include <gtest/gtest.h>

namespace {

using Events = std::vector<std::string>;

// A window W holding p, which holds q and r; q holds s. One pass has run,
// so nothing needs layout when a test starts.
class LayoutPass : public testing::Test {
protected:
    void SetUp() override {
        w_->addSubview(p_);
        p_->addSubview(q_);
        p_->addSubview(r_);
        q_->addSubview(s_);
        UIApplicationRunLayoutPass();
        recording::log().clear();
    }
    void TearDown() override { recording::onLayout() = nullptr; }

    Ref<UIWindow> w_ = recording::window("W");
    Ref<UIView> p_ = recording::view("p");
    Ref<UIView> q_ = recording::view("q");
    Ref<UIView> r_ = recording::view("r");
    Ref<UIView> s_ = recording::view("s");
};

TEST_F(LayoutPass, TheFirstPassLaysOutEveryNewViewParentsFirst) {
    Ref<UIView> fresh = recording::view("f");
    fresh->addSubview(recording::view("g"));
    p_->addSubview(fresh);
    recording::log().clear();
    UIApplicationRunLayoutPass();
    EXPECT_EQ(recording::log(),
              (Events{"p.layoutSubviews", "f.layoutSubviews", "g.layoutSubviews"}))
        << "p too: its subviews changed";
}

TEST_F(LayoutPass, WithNothingMarkedNothingIsLaidOut) {
    UIApplicationRunLayoutPass();
    EXPECT_TRUE(recording::log().empty());
}

TEST_F(LayoutPass, OnlyMarkedViewsAreLaidOutParentsBeforeChildren) {
    s_->setNeedsLayout();
    r_->setNeedsLayout();
    p_->setNeedsLayout();
    UIApplicationRunLayoutPass();
    EXPECT_EQ(recording::log(),
              (Events{"p.layoutSubviews", "s.layoutSubviews", "r.layoutSubviews"}));
}

TEST_F(LayoutPass, MarkingTwiceLaysOutOnce) {
    q_->setNeedsLayout();
    q_->setNeedsLayout();
    UIApplicationRunLayoutPass();
    UIApplicationRunLayoutPass();
    EXPECT_EQ(recording::log(), (Events{"q.layoutSubviews"}));
}

TEST_F(LayoutPass, AChangeOfSizeMarksTheViewAndMovingDoesNot) {
    q_->setCenter(CGPointMake(5, 5));
    r_->setFrame(CGRectMake(0, 0, 10, 10));
    UIApplicationRunLayoutPass();
    EXPECT_EQ(recording::log(), (Events{"r.layoutSubviews"}));
}

TEST_F(LayoutPass, LayoutIfNeededLaysOutTheReceiversSubtreeOnly) {
    s_->setNeedsLayout();
    r_->setNeedsLayout();
    q_->layoutIfNeeded();
    EXPECT_EQ(recording::log(), (Events{"s.layoutSubviews"}));
    recording::log().clear();
    UIApplicationRunLayoutPass();
    EXPECT_EQ(recording::log(), (Events{"r.layoutSubviews"}));
}

TEST_F(LayoutPass, AViewMarkedAgainDuringItsLayoutWaitsForTheNextPass) {
    recording::onLayout() = [](UIView* v) { v->setNeedsLayout(); };
    q_->setNeedsLayout();
    UIApplicationRunLayoutPass();
    EXPECT_EQ(recording::log(), (Events{"q.layoutSubviews"}));
    UIApplicationRunLayoutPass();
    EXPECT_EQ(recording::log(), (Events{"q.layoutSubviews", "q.layoutSubviews"}));
}

TEST_F(LayoutPass, AChildThatMarksItsParentLeavesItForTheNextPass) {
    UIView* parent = p_.get();
    recording::onLayout() = [parent](UIView* v) {
        if (recording::nameOf(v) == "s") {
            parent->setNeedsLayout();
        }
    };
    s_->setNeedsLayout();
    UIApplicationRunLayoutPass();
    EXPECT_EQ(recording::log(), (Events{"s.layoutSubviews"}));
    recording::onLayout() = nullptr;
    UIApplicationRunLayoutPass();
    EXPECT_EQ(recording::log(), (Events{"s.layoutSubviews", "p.layoutSubviews"}));
}

TEST_F(LayoutPass, AParentThatMarksAChildLaysItOutInTheSamePass) {
    UIView* child = r_.get();
    recording::onLayout() = [child](UIView* v) {
        if (recording::nameOf(v) == "p") {
            child->setNeedsLayout();
        }
    };
    p_->setNeedsLayout();
    UIApplicationRunLayoutPass();
    EXPECT_EQ(recording::log(), (Events{"p.layoutSubviews", "r.layoutSubviews"}));
}

TEST_F(LayoutPass, ViewsOutsideAnyWindowAreNotLaidOut) {
    Ref<UIView> loose = recording::view("x");
    UIApplicationRunLayoutPass();
    EXPECT_TRUE(recording::log().empty());
    loose->layoutIfNeeded();
    EXPECT_EQ(recording::log(), (Events{"x.layoutSubviews"}));
}

} // namespace

// What UIKit's own containers do with their parts when laid out.
namespace {

using testsupport::PrintTo;

CGRect frameOf(UIView* view) {
    return view->frame();
}

TEST(ContainerLayout, AButtonsTitleFillsItCentred) {
    Ref<UIButton> button = makeView<UIButton>(UIButton::class_(), CGRectMake(10, 20, 80, 30));
    button->setTitle(NSString::make("New"), UIControlStateNormal);
    button->layoutIfNeeded();
    EXPECT_EQ(frameOf(button->titleLabel().get()), CGRectMake(0, 0, 80, 30));
    EXPECT_EQ(button->titleLabel()->textAlignment(), NSTextAlignmentCenter);
}

struct CellCase {
    const char* name;
    UITableViewCellStyle style;
    CGSize image; // zero: no image view made
    CGRect text;
    CGRect imageFrame;
};

class CellLayout : public testing::TestWithParam<CellCase> {};

TEST_P(CellLayout, PlacesTheContentViewTheImageAndTheText) {
    const CellCase& c = GetParam();
    Ref<UITableViewCell> cell = UITableViewCell::make(c.style, nullptr);
    cell->setFrame(CGRectMake(0, 100, 320, 60));
    cell->textLabel()->setText(NSString::make("Ada"));
    if (c.image.width > 0) {
        cell->imageView()->setImage(UIImage::make(c.image));
    }
    cell->layoutIfNeeded();
    EXPECT_EQ(frameOf(cell->contentView().get()), CGRectMake(0, 0, 320, 60));
    EXPECT_EQ(frameOf(cell->textLabel().get()), c.text);
    if (c.image.width > 0) {
        EXPECT_EQ(frameOf(cell->imageView().get()), c.imageFrame);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, CellLayout,
    testing::Values(CellCase{"Default", UITableViewCellStyleDefault, {}, {{16, 0}, {288, 60}}, {}},
                    CellCase{"Subtitle", UITableViewCellStyleSubtitle, {}, {{16, 4}, {288, 26}}, {}},
                    CellCase{"WithImage", UITableViewCellStyleDefault, {24, 20},
                             {{56, 0}, {248, 60}}, {{16, 20}, {24, 20}}}),
    testsupport::caseName<CellCase>);

} // namespace
