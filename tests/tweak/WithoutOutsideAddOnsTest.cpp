// The rows' program on a device without the outside add-ons: the add-on
// started with the built-in palette, and what the class cache does while
// the outside add-ons' classes are absent and once they appear.
#include "Scene.h"

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new AddOnStarted({.theme = ""}));

// The three classes exist nowhere in this process until the test defines
// them, after the rule has run without them: a name not found is looked up
// again on the next call, and found then.
TEST(OutsideAddOnsAbsent, TheirStepsDoNothingUntilTheirClassesAppear) {
    for (const char* name :
         {"FLEXHierarchyTableViewCell", "FLEXFieldEditorView", "BarmojiCollectionView"}) {
        ASSERT_EQ(objc_getClass(name), nullptr) << name;
    }
    Ref<UIColor> red = given(Given::Red);
    Ref<UIColor> black = given(Given::Black);
    Scene cell("UITableViewCell");
    cell.view()->setBackgroundColor(red.get());
    EXPECT_EQ(cell.view()->backgroundColor().get(), red.get());
    Scene collection("UICollectionView");
    collection.view()->setBackgroundColor(black.get());
    EXPECT_EQ(collection.view()->backgroundColor().get(), UIColor::clearColor().get());

    testClass("UITableViewCell", "FLEXHierarchyTableViewCell");
    testClass("UIView", "FLEXFieldEditorView");
    testClass("UICollectionView", "BarmojiCollectionView");
    Scene flexCell("FLEXHierarchyTableViewCell");
    flexCell.view()->setBackgroundColor(red.get());
    EXPECT_EQ(flexCell.view()->backgroundColor().get(), palette("bgColor"));
    Scene editor("FLEXFieldEditorView");
    editor.view()->setBackgroundColor(red.get());
    EXPECT_EQ(editor.view()->backgroundColor().get(), palette("bgColor"));
    Scene barmoji("BarmojiCollectionView");
    barmoji.view()->setBackgroundColor(black.get());
    EXPECT_EQ(barmoji.view()->backgroundColor().get(), black.get());
}

} // namespace
