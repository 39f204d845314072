// The background rule against UIKit's and Messenger's real views, with the
// add-on started through its real path: each case places a view (its class,
// its superview, its owner on the responder chain, its accessibility
// identifier), asks for a background and sees what the view was given.
// Built into both rows programs, with and without the outside add-ons'
// classes, since no case here names them: their steps must change nothing.
#include "../support/CaseNames.h"
#include "Scene.h"
#include "quartzcore/CALayer.h"
#include "substrate/Substrate.h"

#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// Outcomes are named, not given as colours, because the table is filled before the add-on is
// loaded and its palette can be looked up.
enum class Gets { Requested, Background, Darker, Clear };

struct BackgroundCase {
    const char* name;
    Placement placement;
    const char* identifier; // accessibility identifier, or nullptr
    Given requested;
    Gets gets;
};

class BackgroundRule : public testing::TestWithParam<BackgroundCase> {};

// Turns an outcome into the object the view should hold. The pointer is borrowed, from the caller
// for Requested and from longer-lived holders for the others. With Given::Nil, Requested comes out
// as null, so "kept" also covers a view left without a background.
UIColor* expected(Gets gets, UIColor* requested) {
    switch (gets) {
    case Gets::Requested:
        return requested;
    case Gets::Background:
        return palette("bgColor");
    case Gets::Darker:
        return palette("darkerBgColor");
    case Gets::Clear:
        return UIColor::clearColor().get(); // a shared instance
    }
    // Reached only by a value outside the enumeration, as each enumerator returns above.
    return nullptr;
}

TEST_P(BackgroundRule, HandsOnTheColourOfTheFirstStepThatHolds) {
    const BackgroundCase& c = GetParam();
    Scene scene(c.placement);
    ASSERT_TRUE(scene.view());
    // The identifier has to be in place before the background is set, because the rule answers at
    // the moment of the call; setting it afterwards would not change what the view was given.
    if (c.identifier) {
        scene.view()->setAccessibilityIdentifier(NSString::make(c.identifier));
    }
    Ref<UIColor> requested = given(c.requested);
    scene.view()->setBackgroundColor(requested.get());
    UIColor* want = expected(c.gets, requested.get());
    Ref<UIColor> got = scene.view()->backgroundColor();
    // Pointers are compared, so a kept colour must be the requested object itself and a replaced
    // one the exported palette object. A colour that merely looks the same fails; the hex values
    // are there to make the message readable.
    EXPECT_EQ(got.get(), want) << "got " << hex(got) << ", wanted " << hex(want);
}

// The identifier has to match in full: the table's "sticker-search", a prefix of it, leaves a red
// view red.
constexpr const char* kSticker = "sticker-search-collection-view";
constexpr const char* kController = "UIViewController";
// Used for cases where the owner is this class itself. The table sets them against
// NyxTestComposeController, for which black on a plain view is kept.
constexpr const char* kCompose = "MNComposeViewController";

// Where a view fits several steps, the earlier one decides. A picker's table is a table yet keeps
// white; a settings cell with the sticker identifier gets the main background, not the darker one;
// a black collection view under the compose controller gets the main background, though elsewhere
// it turns clear. Clear and half-transparent black count as black, so a clear rich-text view
// changes too. Nil is neither light nor black: it is replaced where the class or identifier alone
// decides, as for tables, and otherwise kept.
const BackgroundCase kCases[] = {
    // Ordinary views, owned by a controller: only the light colours change.
    {"OrdinaryWhite", {"UIView", "", kController}, nullptr, Given::White, Gets::Background},
    {"OrdinaryLightGrey", {"UIView", "", kController}, nullptr, Given::LightGrey, Gets::Background},
    {"OrdinaryHalfWhiteCountsAsWhite",
     {"UIView", "", kController},
     nullptr,
     Given::HalfWhite,
     Gets::Background},
    {"OrdinaryNearLightGreyKept",
     {"UIView", "", kController},
     nullptr,
     Given::NearLightGrey,
     Gets::Requested},
    {"OrdinaryRedKept", {"UIView", "", kController}, nullptr, Given::Red, Gets::Requested},
    {"OrdinaryPaletteColourKept",
     {"UIView", "", kController},
     nullptr,
     Given::Palette,
     Gets::Requested},
    {"OrdinaryBlackKept", {"UIView", "", kController}, nullptr, Given::Black, Gets::Requested},
    {"OrdinaryClearKept", {"UIView", "", kController}, nullptr, Given::Clear, Gets::Requested},
    {"OrdinaryNilKept", {"UIView", "", kController}, nullptr, Given::Nil, Gets::Requested},
    {"LooseViewWhite", {"UIView"}, nullptr, Given::White, Gets::Background},
    {"LooseViewBlackKept", {"UIView"}, nullptr, Given::Black, Gets::Requested},
    {"WindowViewBlackKept", {"UIView", "UIView", "window"}, nullptr, Given::Black, Gets::Requested},
    // Exemptions, tested before everything else.
    {"PickerTableKeepsWhiteThoughATable",
     {"UIPickerTableView", "", kController},
     nullptr,
     Given::White,
     Gets::Requested},
    {"PickerTableKeepsBlackUnderCompose",
     {"UIPickerTableView", "", kCompose},
     nullptr,
     Given::Black,
     Gets::Requested},
    {"EffectBackdropKeepsWhite",
     {"_UIVisualEffectBackdropView"},
     nullptr,
     Given::White,
     Gets::Requested},
    {"EffectContentKeepsLightGrey",
     {"_UIVisualEffectContentView"},
     nullptr,
     Given::LightGrey,
     Gets::Requested},
    {"PassThroughKeepsWhite", {"MNPassThroughView"}, nullptr, Given::White, Gets::Requested},
    {"PassThroughKeepsRedDespiteStickerIdentifier",
     {"MNPassThroughView"},
     kSticker,
     Given::Red,
     Gets::Requested},
    {"InCalloutBarBackgroundKeepsWhite",
     {"UIView", "UICalloutBarBackground"},
     nullptr,
     Given::White,
     Gets::Requested},
    {"TableInCalloutBarBackgroundKeepsRed",
     {"UITableView", "UICalloutBarBackground"},
     nullptr,
     Given::Red,
     Gets::Requested},
    {"ElsewhereTheSameViewGetsBackground",
     {"UIView", "UIView"},
     nullptr,
     Given::White,
     Gets::Background},
    {"TwoLevelsBelowCalloutBarBackground",
     {"UIView", "UICalloutBarBackground", "", "UIView"},
     nullptr,
     Given::White,
     Gets::Background},
    // Containers get the main background whatever they ask for.
    {"TableRed", {"UITableView", "", kController}, nullptr, Given::Red, Gets::Background},
    {"TableClear", {"UITableView"}, nullptr, Given::Clear, Gets::Background},
    {"TableNil", {"UITableView"}, nullptr, Given::Nil, Gets::Background},
    {"MessengerCollectionBlack", {"MNCollectionView"}, nullptr, Given::Black, Gets::Background},
    {"MessengerCollectionClear", {"MNCollectionView"}, nullptr, Given::Clear, Gets::Background},
    {"ComposerDrawerRed", {"MNComposerMoreDrawerView"}, nullptr, Given::Red, Gets::Background},
    {"StickerSearchRed", {"FBStickerSearchView"}, nullptr, Given::Red, Gets::Background},
    {"StickerTrayNil", {"MNStickerTrayView"}, nullptr, Given::Nil, Gets::Background},
    {"StickerInputRed", {"FBMStickerInputView"}, nullptr, Given::Red, Gets::Background},
    {"StickerTabBarBlack", {"FBMStickerTabBar"}, nullptr, Given::Black, Gets::Background},
    {"MediaTrayRed", {"MNMediaTrayView"}, nullptr, Given::Red, Gets::Background},
    {"StickerIdentifierOnBlackCollection",
     {"UICollectionView", "", kCompose},
     kSticker,
     Given::Black,
     Gets::Background},
    {"StickerIdentifierOnRedView", {"UIView"}, kSticker, Given::Red, Gets::Background},
    {"OtherIdentifierKeepsRed", {"UIView"}, "sticker-search", Given::Red, Gets::Requested},
    {"StickerIdentifierBeforeSettingsCell",
     {"MNSettingsCell"},
     kSticker,
     Given::Red,
     Gets::Background},
    // The darker background.
    {"SettingsCellRed",
     {"MNSettingsCell", "UITableView", kController},
     nullptr,
     Given::Red,
     Gets::Darker},
    {"SettingsCellNil", {"MNSettingsCell"}, nullptr, Given::Nil, Gets::Darker},
    {"MessengerButtonWhite", {"MNButton"}, nullptr, Given::White, Gets::Darker},
    {"MessengerButtonBlackUnderCompose",
     {"MNButton", "", kCompose},
     nullptr,
     Given::Black,
     Gets::Darker},
    // Black under the compose controller, by its exact name.
    {"ComposeBlack", {"UIView", "", kCompose}, nullptr, Given::Black, Gets::Background},
    {"ComposeClear", {"UIView", "", kCompose}, nullptr, Given::Clear, Gets::Background},
    {"ComposeHalfBlack", {"UIView", "", kCompose}, nullptr, Given::HalfBlack, Gets::Background},
    {"ComposeThreeLevelsDownBlack",
     {"UIView", "UIView", kCompose, "UIView"},
     nullptr,
     Given::Black,
     Gets::Background},
    {"ComposeRedKept", {"UIView", "", kCompose}, nullptr, Given::Red, Gets::Requested},
    {"ComposeWhite", {"UIView", "", kCompose}, nullptr, Given::White, Gets::Background},
    {"ComposeCollectionBlack",
     {"UICollectionView", "UIView", kCompose},
     nullptr,
     Given::Black,
     Gets::Background},
    {"ComposeSubclassBlackKept",
     {"UIView", "", "NyxTestComposeController"},
     nullptr,
     Given::Black,
     Gets::Requested},
    {"ComposeSubclassCollectionBlackIsClear",
     {"UICollectionView", "", "NyxTestComposeController"},
     nullptr,
     Given::Black,
     Gets::Clear},
    // Black collection views turn clear.
    {"CollectionBlack", {"UICollectionView", "", kController}, nullptr, Given::Black, Gets::Clear},
    {"CollectionClear", {"UICollectionView"}, nullptr, Given::Clear, Gets::Clear},
    {"CollectionWhite", {"UICollectionView"}, nullptr, Given::White, Gets::Background},
    {"CollectionRedKept", {"UICollectionView"}, nullptr, Given::Red, Gets::Requested},
    {"CollectionNilKept", {"UICollectionView"}, nullptr, Given::Nil, Gets::Requested},
    // Rich-text components: black becomes the main background.
    {"RichTextBlack", {"FBRichTextComponentView"}, nullptr, Given::Black, Gets::Background},
    {"RichTextClear", {"FBRichTextComponentView"}, nullptr, Given::Clear, Gets::Background},
    {"RichTextRedKept", {"FBRichTextComponentView"}, nullptr, Given::Red, Gets::Requested},
    {"RichTextWhite", {"FBRichTextComponentView"}, nullptr, Given::White, Gets::Background},
};

// The table is also walked by the call-count test at the end of the file, so a new row is checked
// there as well, for one call of the saved implementation.
INSTANTIATE_TEST_SUITE_P(Table, BackgroundRule, testing::ValuesIn(kCases),
                         caseName<BackgroundCase>);

// Messenger's views ask for their light backgrounds when they are made;
// what they hold afterwards is the rule's answer to that first request.
TEST(BackgroundRuleMessengerViews, TheirOwnLightBackgroundsArePassedThroughTheRule) {
    // Pairs a class with the name of the palette colour it should end up with. Names are used so
    // that the colours are looked up inside the loop, and no background is set by the test itself.
    const std::pair<const char*, const char*> views[] = {
        {"MNCollectionView", "bgColor"},
        {"MNComposerMoreDrawerView", "bgColor"},
        {"MNSettingsCell", "darkerBgColor"},
        {"MNButton", "darkerBgColor"},
        {"MNAudioPlayerControlsView", "bgColor"},
        // It asks for clear, which reads as black.
        {"FBRichTextComponentView", "bgColor"},
    };
    for (const auto& [className, colour] : views) {
        Ref<UIView> view = makeNamedView(className);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->backgroundColor().get(), palette(colour)) << className;
    }
    // Clear reads as black elsewhere in the rule, but this class is exempt, so the shared clear
    // colour is still there by identity.
    Ref<UIView> passThrough = makeNamedView("MNPassThroughView");
    EXPECT_EQ(passThrough->backgroundColor().get(), UIColor::clearColor().get()) << "kept";
}

// UIKit's own request: a new table and a new cell set white themselves; a
// picker's table, a table too, then sets its own clear, which it keeps.
TEST(BackgroundRuleMessengerViews, UIKitsOwnWhiteOnTablesAndCells) {
    Ref<UIView> table = makeNamedView("UITableView");
    EXPECT_EQ(table->backgroundColor().get(), palette("bgColor"));
    // A plain cell's white goes the way of ordinary light colours to the main background; the
    // darker one in the table above belongs to Messenger's settings cell.
    Ref<UIView> cell = makeNamedView("UITableViewCell");
    EXPECT_EQ(cell->backgroundColor().get(), palette("bgColor"));
    // Were it treated as a table, its clear would be replaced by the main background, as in the
    // table's TableClear row.
    Ref<UIView> picker = makeNamedView("UIPickerTableView");
    EXPECT_EQ(picker->backgroundColor().get(), UIColor::clearColor().get());
}

// UIView's setter sets the layer's colour once per call; counting those
// counts the calls of the saved implementation.
int layerColourSets = 0;
// The function refers to the very object it initialises, which works because that object has
// namespace scope and the function runs only after the hook is installed. It has to be captureless
// to serve as a method implementation, which is why the counter is a global.
substrate::Replacement<void (*)(CALayer*, SEL, CGColor*)> countLayerColour{
    +[](CALayer* self, SEL cmd, CGColor* colour) {
        ++layerColourSets;
        // Passes the call on so the layer still gets its colour; the hook counts without changing
        // what the views show.
        countLayerColour.callOriginal(self, cmd, colour);
    }};

TEST(BackgroundRuleSavedImplementation, IsCalledOnceOnEveryPath) {
    // A static local installs the hook once per process, even if the test is repeated. Nothing
    // here removes it, so it goes on counting for later tests, and a reader of the counter must
    // reset it first.
    static const bool counting =
        MSHookReplacement(CALayer::class_(), NYX_SEL("setBackgroundColor:"), countLayerColour) ==
        MSHookOutcome::Replaced;
    // Without the hook the count would stay at 0 in each case, so a failed installation stops the
    // test here with a clear cause.
    ASSERT_TRUE(counting);
    for (const BackgroundCase& c : kCases) {
        Scene scene(c.placement);
        if (c.identifier) {
            scene.view()->setAccessibilityIdentifier(NSString::make(c.identifier));
        }
        Ref<UIColor> requested = given(c.requested);
        // Reset after the scene and the colour are made, because views set backgrounds of their
        // own while being created and those would be counted too.
        layerColourSets = 0;
        scene.view()->setBackgroundColor(requested.get());
        // One call rules out both a path that returns without reaching the saved implementation
        // (0) and one that hands on a replacement and then falls through to hand on the request as
        // well (2). For a red table, for instance, the single call carries the main background.
        EXPECT_EQ(layerColourSets, 1) << c.name;
    }
}

} // namespace
