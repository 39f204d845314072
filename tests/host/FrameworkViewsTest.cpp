// Messenger's view classes as its framework defines them, without the
// add-on: each over the UIKit class it extends, each asking for Messenger's
// light colours through the ordinary setters when it is made.
#include "../support/CaseNames.h"
#include "../support/ColorHex.h"
#include "../support/TempDevice.h"
#include "foundation/NSBundle.h"
#include "host/install/Install.h"
#include "host/messenger/MessengerPaths.h"
#include "uikit/UIColorHexForm.h"
#include "uikit/UILabel.h"

#include <gtest/gtest.h>

namespace {

using testsupport::hexOf;

using testsupport::caseName;
using testsupport::PrintTo;

// Prepares what the tests below rely on: a device with the framework installed, its classes loaded
// and the main bundle path set. Google Test runs SetUp once before the first test, so the tests
// can look classes up by name without a fixture of their own.
class FrameworkLoaded : public testing::Environment {
public:
    void SetUp() override {
        install::Options options;
        // Leaves the add-on's package off the device, so the colours read below are the
        // framework's own.
        options.package = false;
        // installDevice answers its error as text, and the empty string means success; a failure
        // therefore prints its reason.
        ASSERT_EQ(install::installDevice(device_.root(), options), "");
        Ref<NSBundle> framework =
            NSBundle::bundleWithPath(NSString::make(messenger::kFrameworkPath));
        // Loading must come before any test runs, since the tests find the classes by name with
        // objc_getClass.
        ASSERT_TRUE(framework && framework->load());
        NSBundle::setMainBundlePath(messenger::kBundlePath);
    }

private:
    // A member rather than a local of SetUp, so the device lasts as long as the environment and
    // not just through the install.
    TempDevice device_;
};

// The variable exists for its initializer, which registers the environment before main starts the
// tests. Google Test takes ownership of the object, so nothing here may delete it.
[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new FrameworkLoaded);

// One row of the table. An empty text means the colour is not asked for, whereas "nil" is an
// answer that is compared like any other.
struct ViewCase {
    const char* name;
    const char* superclass;
    const char* background; // what the view asked for, "nil" for nothing
    const char* text;       // for labels and text views, "" otherwise
};

class FrameworkViews : public testing::TestWithParam<ViewCase> {};

TEST_P(FrameworkViews, ExtendTheirUIKitClassAndAskForTheLightLook) {
    const ViewCase& c = GetParam();
    Class cls = objc_getClass(c.name);
    ASSERT_NE(cls, nullptr);
    // Compares the direct superclass only, so a class slipped in between would fail.
    EXPECT_STREQ(class_getName(class_getSuperclass(cls)), c.superclass);
    Ref<UIView> view = makeView<UIView>(cls);
    ASSERT_TRUE(view);
    // The view is held as a plain UIView, so its run-time class is checked to show that the
    // requested class was made.
    EXPECT_EQ(object_getClass(view.get()), cls);
    EXPECT_EQ(hexOf(view->backgroundColor().get()), c.background);
    // Plain views have no textColor to ask for, and sending an unknown selector raises, so rows
    // with an empty text skip the send.
    if (*c.text) {
        EXPECT_EQ(hexOf(send<Ref<UIColor>>(view.get(), NYX_SEL("textColor")).get()), c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrameworkViews,
    testing::Values(ViewCase{"MNCollectionView", "UICollectionView", "#FFFFFF", ""},
                    ViewCase{"MNComposerMoreDrawerView", "UIView", "#F4F4F4", ""},
                    ViewCase{"FBStickerSearchView", "UIView", "#FFFFFF", ""},
                    ViewCase{"MNStickerTrayView", "UIView", "#FFFFFF", ""},
                    ViewCase{"FBMStickerInputView", "UIView", "#FFFFFF", ""},
                    ViewCase{"FBMStickerTabBar", "UIView", "#F4F4F4", ""},
                    ViewCase{"MNMediaTrayView", "UIView", "#FFFFFF", ""},
                    ViewCase{"MNSettingsCell", "UITableViewCell", "#FFFFFF", ""},
                    ViewCase{"MNButton", "UIButton", "#F4F4F4", ""},
                    ViewCase{"MNPassThroughView", "UIView", "#000000", ""},
                    ViewCase{"FBRichTextComponentView", "UIView", "#000000", ""},
                    ViewCase{"MNAudioPlayerControlsView", "UIView", "#F4F4F4", ""},
                    ViewCase{"_FBLabel", "UILabel", "nil", "#000000"},
                    ViewCase{"SparkBatteryViewPercentLabel", "UILabel", "nil", "#000000"},
                    ViewCase{"MNMontageComposerTextView", "UITextView", "nil", "#FFFFFF"}),
    caseName<ViewCase>);

// The format object answers Messenger's own colours.
TEST(FrameworkFormatInfo, AnswersMessengersTextAndLinkColours) {
    Class cls = objc_getClass("MNCoreTextViewFormatInfo");
    ASSERT_NE(cls, nullptr);
    // No view is involved: the colours are answered by a freshly made object that nothing has
    // configured.
    Ref<NSObject> info = objc_new(cls);
    const std::pair<const char*, const char*> expected[] = {
        {"textColor", "#000000"},
        {"linkColor", "#0084FF"},
        {"linkBackgroundColor", "#F4F4F4"},
        {"highlightedLinkColor", "#FFFFFF"},
        {"highlightedLinkBackgroundColor", "#0084FF"},
        {"highlightedTextForegroundColor", "#FFFFFF"},
    };
    // The selectors come from the table as strings, so they are registered at run time; the
    // selector is printed on failure to tell the rows apart.
    for (const auto& [selector, colour] : expected) {
        EXPECT_EQ(hexOf(send<Ref<UIColor>>(info.get(), sel_registerName(selector)).get()), colour)
            << selector;
    }
}

// Checks the class and its superclass only and makes no instance, so nothing is shown about the
// controller's behaviour.
TEST(FrameworkControllers, TheComposeControllerIsAViewController) {
    Class cls = objc_getClass("MNComposeViewController");
    ASSERT_NE(cls, nullptr);
    EXPECT_STREQ(class_getName(class_getSuperclass(cls)), "UIViewController");
}

} // namespace
