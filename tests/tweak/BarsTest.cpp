// The bar rows against Messenger's real bars and blur view, UIKit's
// navigation bar and the system's status bar, with the add-on started
// through its real path and the built-in palette (the program's
// environment). The device has no system version file, so the system is a
// modern one: `_UIStatusBar` exists and `UIStatusBar` does not (the legacy
// row is seen in a process of its own, tests/e2e/StartupTest.cpp). What a
// row hands on is read back through UIKit's own getters, which no row
// replaces.
#include "../support/CaseNames.h"
#include "../uikit/Canvas.h"
#include "../uikit/ImageFixtures.h"
#include "Scene.h"
#include "uikit/UIApplication.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UITabBar.h"

#include <gtest/gtest.h>

namespace {

using namespace uitest;
using testsupport::caseName;
using testsupport::PrintTo;

UIColor* bar() {
    return palette("barColor");
}

// A bar of Messenger's class in a window, laid out once.
class InWindow {
public:
    explicit InWindow(const char* className, CGRect frame = CGRectMake(0, 0, 375, 88)) {
        window_ = makeView<UIWindow>(UIWindow::class_(), CGRectMake(0, 0, 375, 812));
        Class cls = objc_getClass(className);
        EXPECT_NE(cls, nullptr) << className;
        if (cls) {
            view_ = makeView<UIView>(cls, frame);
            window_->addSubview(view_.get());
            window_->layoutIfNeeded();
        }
    }
    UIView* view() const { return view_.get(); }
    void layOut() const {
        view_->setNeedsLayout();
        window_->layoutIfNeeded();
    }

private:
    Ref<UIWindow> window_;
    Ref<UIView> view_;
};

TEST(ExpandableNavigationBar, TakesTheBarAndTextColoursOnEveryLayoutPass) {
    InWindow scene("MNExpandableNavigationBar");
    auto* navigation = objc_cast<UINavigationBar>(scene.view());
    ASSERT_TRUE(navigation);
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        // Whatever was set in between, Messenger's own layout included.
        navigation->setBarTintColor(given(Given::Red).get());
        navigation->setTintColor(given(Given::Red).get());
        scene.layOut();
        EXPECT_EQ(navigation->barTintColor().get(), bar());
        EXPECT_EQ(hex(navigation->tintColor().get()), hex(palette("mainTextColor")));
    }
}

// A picture whose left column is red and right column transparent, 2 × 1.
Ref<UIImage> halfRed() {
    return imageOf({{kRed, kNone}}, 1);
}

TEST(NavigationBarBackgroundImage, IsItsShapeInTheBarColourForTheSameMetrics) {
    Ref<UINavigationBar> navigation =
        makeView<UINavigationBar>(UINavigationBar::class_(), CGRectMake(0, 0, 375, 44));
    Ref<UIImage> given = halfRed();
    navigation->setBackgroundImageForBarMetrics(given.get(), UIBarMetricsCompact);
    Ref<UIImage> held = navigation->backgroundImageForBarMetrics(UIBarMetricsCompact);
    ASSERT_TRUE(held);
    EXPECT_NE(held.get(), given.get());
    EXPECT_EQ(held->size(), given->size());
    CGFloat r = 0, g = 0, b = 0, a = 0;
    ASSERT_TRUE(bar()->getRed(&r, &g, &b, &a));
    auto byte = [](CGFloat c) { return static_cast<uint8_t>(std::lround(c * 255)); };
    const Grid pixels = pixelsOf(held.get());
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[0].front(), (Bytes{byte(r), byte(g), byte(b), 0xFF})) << "the shape";
    EXPECT_EQ(pixels[0].back()[3], 0) << "outside the shape stays clear";
    EXPECT_FALSE(navigation->backgroundImageForBarMetrics(UIBarMetricsDefault))
        << "the metrics are handed on unchanged";
}

TEST(NavigationBarBackgroundImage, NoImageStaysNone) {
    Ref<UINavigationBar> navigation =
        makeView<UINavigationBar>(UINavigationBar::class_(), CGRectMake(0, 0, 375, 44));
    navigation->setBackgroundImageForBarMetrics(halfRed().get(), UIBarMetricsDefault);
    navigation->setBackgroundImageForBarMetrics(nullptr, UIBarMetricsDefault);
    EXPECT_FALSE(navigation->backgroundImageForBarMetrics(UIBarMetricsDefault));
}

// What the bar shows: over its white tint, the given image's place filled
// with the bar colour; without an image, the white alone.
TEST(NavigationBarBackgroundImage, ShowsTheBarColourInTheImagesPlaceAndNothingWithout) {
    CGFloat r = 0, g = 0, b = 0, a = 0;
    ASSERT_TRUE(bar()->getRed(&r, &g, &b, &a));
    auto byte = [](CGFloat c) { return static_cast<uint8_t>(std::lround(c * 255)); };
    for (const bool withImage : {true, false}) {
        SCOPED_TRACE(withImage);
        Ref<UINavigationBar> navigation =
            makeView<UINavigationBar>(UINavigationBar::class_(), CGRectMake(0, 0, 40, 20));
        navigation->setBarTintColor(UIColor::whiteColor().get());
        navigation->setTranslucent(false);
        navigation->setBackgroundImageForBarMetrics(
            withImage ? imageOf({{kRed, kRed}, {kRed, kRed}}, 1).get() : nullptr,
            UIBarMetricsDefault);
        Canvas canvas(40, 20, 2);
        canvas.draw(navigation.get());
        const Pixel expected =
            withImage ? Pixel{255, byte(r), byte(g), byte(b)} : Pixel{255, 255, 255, 255};
        EXPECT_EQ(canvas.at(20, 10), expected);
        EXPECT_EQ(canvas.at(2, 18), expected);
    }
}

TEST(StatusBar, TheModernSystemsBarIsWhiteWhateverItWasGiven) {
    EXPECT_EQ(objc_getClass("UIStatusBar"), nullptr) << "a modern system has no legacy bar";
    Ref<UIView> status = UIApplication::sharedApplication()->statusBar();
    ASSERT_EQ(object_getClass(status.get()), objc_getClass("_UIStatusBar"));
    for (Given g : {Given::Black, Given::Red, Given::Nil}) {
        send<void>(status, NYX_SEL("setForegroundColor:"), given(g).get());
        EXPECT_EQ(hex(send<Ref<UIColor>>(status, NYX_SEL("foregroundColor")).get()), "#FFFFFF");
    }
}

struct TintCase {
    const char* name;
    Given tint;
};

class BlurViewTint : public testing::TestWithParam<TintCase> {};

// Read through UIView's own getter: the blur view has none of its own.
TEST_P(BlurViewTint, IsTheBarColourWhateverWasAsked) {
    Scene scene("PABlurView");
    scene.view()->setTintColor(given(GetParam().tint).get());
    EXPECT_EQ(scene.view()->tintColor().get(), bar());
}

const TintCase kTints[] = {
    {"Red", Given::Red}, {"White", Given::White}, {"Nil", Given::Nil}, {"Clear", Given::Clear}};
INSTANTIATE_TEST_SUITE_P(Table, BlurViewTint, testing::ValuesIn(kTints), caseName<TintCase>);

TEST(BlurView, GetsNoVibrancyFromItsOwnInitialiserOrLater) {
    Scene scene("PABlurView");
    EXPECT_EQ(scene.view()->tintColor().get(), bar()) << "the tint its initialiser asked for";
    EXPECT_EQ(scene.view()->subviews()->count(), 0u);
    EXPECT_FALSE(send<Ref<UIView>>(scene.view(), NYX_SEL("addVibrancy")));
    EXPECT_EQ(scene.view()->subviews()->count(), 0u);
}

TEST(MessengerTabBar, IsOpaqueInTheBarColourEvenAfterMessengerSetsAnother) {
    InWindow scene("_MNTabBar", CGRectMake(0, 763, 375, 49));
    auto* tabs = objc_cast<UITabBar>(scene.view());
    ASSERT_TRUE(tabs);
    EXPECT_FALSE(tabs->isTranslucent()) << "Messenger made it translucent";
    EXPECT_EQ(tabs->barTintColor().get(), bar());
    tabs->setTranslucent(true);
    tabs->setBarTintColor(given(Given::Red).get());
    EXPECT_FALSE(tabs->isTranslucent());
    EXPECT_EQ(tabs->barTintColor().get(), bar());
}

// UIKit's own tab bar has no row: the appearance default gives it the bar
// colour, and what it is given afterwards it keeps.
TEST(MessengerTabBar, UIKitsTabBarIsLeftToItsOwnGetters) {
    InWindow scene("UITabBar", CGRectMake(0, 763, 375, 49));
    auto* tabs = objc_cast<UITabBar>(scene.view());
    ASSERT_TRUE(tabs);
    EXPECT_EQ(hex(tabs->barTintColor().get()), hex(bar()));
    Ref<UIColor> red = given(Given::Red);
    tabs->setBarTintColor(red.get());
    EXPECT_TRUE(tabs->isTranslucent());
    EXPECT_EQ(tabs->barTintColor().get(), red.get());
}

} // namespace
