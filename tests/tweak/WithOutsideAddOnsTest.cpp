// The rows' program on a device with the outside add-ons installed: the
// loader maps the debugging tool's and the emoji bar's libraries besides
// ours, so their classes exist from the start.
#include "../support/CaseNames.h"
#include "Scene.h"

#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new AddOnStarted({.theme = "", .outsideAddOns = true}));

struct OutsideCase {
    const char* name;
    Placement placement;
    Given requested;
    bool keeps; // the requested colour; otherwise the main background
};

class OutsideAddOnViews : public testing::TestWithParam<OutsideCase> {};

TEST_P(OutsideAddOnViews, FollowTheirSteps) {
    const OutsideCase& c = GetParam();
    Scene scene(c.placement);
    ASSERT_TRUE(scene.view());
    Ref<UIColor> requested = given(c.requested);
    scene.view()->setBackgroundColor(requested.get());
    EXPECT_EQ(scene.view()->backgroundColor().get(),
              c.keeps ? requested.get() : palette("bgColor"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutsideAddOnViews,
    testing::Values(
        OutsideCase{"HierarchyCellRed", {"FLEXHierarchyTableViewCell"}, Given::Red, false},
        OutsideCase{"HierarchyCellNil", {"FLEXHierarchyTableViewCell"}, Given::Nil, false},
        OutsideCase{
            "FieldEditorRed", {"FLEXFieldEditorView", "", "UIViewController"}, Given::Red, false},
        OutsideCase{
            "EmojiBarKeepsBlackThoughACollection", {"BarmojiCollectionView"}, Given::Black, true},
        OutsideCase{"EmojiBarKeepsWhite", {"BarmojiCollectionView"}, Given::White, true},
        OutsideCase{"EmojiBarKeepsBlackUnderCompose",
                    {"BarmojiCollectionView", "", "MNComposeViewController"},
                    Given::Black,
                    true},
        OutsideCase{"EmojiBarKeepsRedDespiteStickerParent",
                    {"BarmojiCollectionView", "MNStickerTrayView"},
                    Given::Red,
                    true}),
    caseName<OutsideCase>);

} // namespace
