// Messenger's framework views as the screens use them: every request for a
// colour goes through the setters, also on each layout pass, and a view asks
// once it is where it sits. The setters are replaced by recorders that hand
// the colour on unchanged, as an add-on's replacement would see them. A
// program of its own: the replacements stay for the life of the process.
#include "../support/CaseNames.h"
#include "../support/ColorHex.h"
#include "../support/TempDevice.h"
#include "foundation/NSBundle.h"
#include "host/install/Install.h"
#include "host/messenger/MessengerPaths.h"
#include "substrate/Substrate.h"
#include "uikit/UIApplication.h"
#include "uikit/UIColorHexForm.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

using testsupport::hexOf;

using testsupport::caseName;
using testsupport::PrintTo;
using Setter = void (*)(id, SEL, UIColor*);

// One request for a colour: who asked, for what, and where it sat then.
struct Request {
    std::string receiver;
    std::string colour;
    std::string superview; // "-" for none
    std::string nextResponder;
};

std::vector<Request> backgroundRequests;
std::vector<Request> textRequests;
IMP savedBackgroundSetter = nullptr;
IMP savedTextSetter = nullptr;

std::string className(objc_object* object) {
    return object ? class_getName(object_getClass(object)) : "-";
}

Request request(UIView* self, UIColor* color) {
    return {className(self), hexOf(color), className(self->superview()),
            className(self->nextResponder())};
}

void recordBackground(id self, SEL cmd, UIColor* color) {
    backgroundRequests.push_back(request(static_cast<UIView*>(self), color));
    reinterpret_cast<Setter>(savedBackgroundSetter)(self, cmd, color);
}

void recordText(id self, SEL cmd, UIColor* color) {
    textRequests.push_back(request(static_cast<UIView*>(self), color));
    reinterpret_cast<Setter>(savedTextSetter)(self, cmd, color);
}

// Messenger's app and framework on the device, without our add-on.
install::Options messengerOnly() {
    install::Options options;
    options.package = false;
    return options;
}

bool loadFramework() {
    Ref<NSBundle> bundle = NSBundle::bundleWithPath(NSString::make(messenger::kFrameworkPath));
    return bundle && bundle->load();
}

void replaceColourSetters() {
    MSHookMessageEx(UIView::class_(), NYX_SEL("setBackgroundColor:"),
                    reinterpret_cast<IMP>(&recordBackground), &savedBackgroundSetter);
    MSHookMessageEx(UILabel::class_(), NYX_SEL("setTextColor:"), reinterpret_cast<IMP>(&recordText),
                    &savedTextSetter);
}

class FrameworkWithRecorders : public testing::Environment {
public:
    void SetUp() override {
        ASSERT_EQ(install::installDevice(device_.root(), messengerOnly()), "");
        ASSERT_TRUE(loadFramework());
        replaceColourSetters();
        ASSERT_NE(savedBackgroundSetter, nullptr);
        ASSERT_NE(savedTextSetter, nullptr);
    }

private:
    TempDevice device_;
};

[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new FrameworkWithRecorders);

// A view of `cls` in a window's root view, laid out once, with the
// requests its making and first layout made forgotten.
class InAWindow : public testing::Test {
protected:
    Ref<UIView> place(Class cls) {
        window_ = makeView<UIWindow>(UIWindow::class_(), UIScreen::mainScreen()->bounds());
        controller_ = objc_new<UIViewController>(UIViewController::class_());
        window_->setRootViewController(controller_.get());
        Ref<UIView> view = makeView<UIView>(cls, CGRectMake(0, 0, 200, 100));
        controller_->view()->addSubview(view.get());
        UIApplicationRunLayoutPass();
        backgroundRequests.clear();
        textRequests.clear();
        return view;
    }

    Ref<UIWindow> window_;
    Ref<UIViewController> controller_;
};

struct LayoutCase {
    const char* name;
    const char* className;
    const char* colour; // asked for again on each pass
};

class LayoutAsksAgain : public InAWindow, public testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutAsksAgain, ThroughTheSetterOncePerPass) {
    const LayoutCase& c = GetParam();
    Class cls = objc_getClass(c.className);
    ASSERT_NE(cls, nullptr);
    Ref<UIView> view = place(cls);
    std::vector<Request>& requests =
        object_isKindOfClass(view.get(), UILabel::class_()) ? textRequests : backgroundRequests;
    for (int pass = 1; pass <= 3; ++pass) {
        view->setNeedsLayout();
        UIApplicationRunLayoutPass();
        ASSERT_EQ(requests.size(), static_cast<size_t>(pass)) << "once per pass";
        EXPECT_EQ(requests.back().receiver, c.className);
        EXPECT_EQ(requests.back().colour, c.colour);
        EXPECT_EQ(requests.back().superview, "UIView") << "asked where it sits";
    }
    UIApplicationRunLayoutPass();
    EXPECT_EQ(requests.size(), 3u) << "a pass that lays out nothing asks for nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Table, LayoutAsksAgain,
    testing::Values(LayoutCase{"MNCollectionView", "MNCollectionView", "#FFFFFF"},
                    LayoutCase{"MNComposerMoreDrawerView", "MNComposerMoreDrawerView", "#F4F4F4"},
                    LayoutCase{"FBStickerSearchView", "FBStickerSearchView", "#FFFFFF"},
                    LayoutCase{"MNStickerTrayView", "MNStickerTrayView", "#FFFFFF"},
                    LayoutCase{"FBMStickerInputView", "FBMStickerInputView", "#FFFFFF"},
                    LayoutCase{"FBMStickerTabBar", "FBMStickerTabBar", "#F4F4F4"},
                    LayoutCase{"MNMediaTrayView", "MNMediaTrayView", "#FFFFFF"},
                    LayoutCase{"MNSettingsCell", "MNSettingsCell", "#FFFFFF"},
                    LayoutCase{"MNButton", "MNButton", "#F4F4F4"},
                    LayoutCase{"MNPassThroughView", "MNPassThroughView", "#000000"},
                    LayoutCase{"FBRichTextComponentView", "FBRichTextComponentView", "#000000"},
                    LayoutCase{"MNAudioPlayerControlsView", "MNAudioPlayerControlsView", "#F4F4F4"},
                    LayoutCase{"FBLabel", "_FBLabel", "#000000"},
                    LayoutCase{"SparkBatteryViewPercentLabel", "SparkBatteryViewPercentLabel",
                               "#000000"}),
    caseName<LayoutCase>);

// The player controls' labels ask for their blue once they are in place:
// one directly inside the controls, one inside a container there.
TEST(PlayerControls, LabelsAskForTheirColourWhereTheySit) {
    textRequests.clear();
    Ref<UIView> controls = makeView<UIView>(objc_getClass("MNAudioPlayerControlsView"));
    ASSERT_TRUE(controls);
    std::vector<std::string> superviews;
    for (const Request& r : textRequests) {
        EXPECT_EQ(r.colour, "#0084FF");
        superviews.push_back(r.superview);
    }
    EXPECT_EQ(superviews, (std::vector<std::string>{"MNAudioPlayerControlsView", "UIView"}));
}

// The compose controller asks for its view's clear background when the
// view is its own, so the responder chain already reaches the controller.
TEST(ComposeController, AsksForAClearViewWithItselfOnTheChain) {
    Class cls = objc_getClass("MNComposeViewController");
    ASSERT_NE(cls, nullptr);
    Ref<UIViewController> controller = objc_new<UIViewController>(cls);
    backgroundRequests.clear();
    Ref<UIView> view = controller->view();
    ASSERT_EQ(backgroundRequests.size(), 1u);
    EXPECT_EQ(backgroundRequests[0].colour, "#000000");
    EXPECT_EQ(backgroundRequests[0].nextResponder, "MNComposeViewController");
    CGFloat alpha = 1;
    ASSERT_TRUE(view->backgroundColor());
    view->backgroundColor()->getRed(nullptr, nullptr, nullptr, &alpha);
    EXPECT_EQ(alpha, 0.0) << "clear, not black";
}

} // namespace
