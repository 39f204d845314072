// The bars drawing themselves: a navigation bar's tint, translucency,
// stretched background image and title; a tab bar's items as templates in
// the selected and unselected tints; the status bar's battery and time in
// its foreground colour. Pixels are compared with values worked out by hand.
#include "../support/CaseNames.h"
#include "Canvas.h"
#include "ImageFixtures.h"
#include "foundation/NSDictionary.h"
#include "uikit/NSAttributedStringKeys.h"
#include "uikit/UIApplication.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UIStatusBarClasses.h"
#include "uikit/UITabBar.h"

#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// Components run alpha, red, green, blue, so opaque red is 255, 255, 0, 0.
constexpr Pixel kRedPixel{255, 255, 0, 0};
constexpr Pixel kGreenPixel{255, 0, 255, 0};
constexpr Pixel kBluePixel{255, 0, 0, 255};

// Takes components from 0 to 255, as the expected pixels do, and gives an opaque colour.
Ref<UIColor> colour(int r, int g, int b) {
    return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1);
}

struct FillCase {
    const char* name;
    bool tinted; // red, or nil for the system's
    bool translucent;
    // The colour is not multiplied by alpha: translucent red is expected as 217, 255, 0, 0 and not
    // as 217, 217, 0, 0.
    Pixel expected;
};

class NavigationBarFill : public testing::TestWithParam<FillCase> {};

// 0.85 of 255 is 216.75: an alpha of 217 over the transparent canvas.
TEST_P(NavigationBarFill, IsTheBarTintAtTheBarsAlpha) {
    Ref<UINavigationBar> bar =
        makeView<UINavigationBar>(UINavigationBar::class_(), CGRectMake(0, 0, 40, 20));
    bar->setBarTintColor(GetParam().tinted ? UIColor::redColor().get() : nullptr);
    bar->setTranslucent(GetParam().translucent);
    // Sizes and the coordinates given to at() are in points; at scale 2 this canvas is 80 by 40
    // pixels.
    Canvas canvas(40, 20, 2);
    canvas.draw(bar.get());
    // Points near two opposite corners, so a fill covering only part of the bar is noticed.
    EXPECT_EQ(canvas.at(5, 5), GetParam().expected);
    EXPECT_EQ(canvas.at(35, 15), GetParam().expected);
}

// Tint and translucency are crossed: the tint decides only the colour, and translucency only the
// alpha.
const FillCase kFills[] = {
    {"OpaqueTint", true, false, kRedPixel},
    {"TranslucentTint", true, true, {217, 255, 0, 0}},
    {"OpaqueSystemGrey", false, false, {255, 0xF7, 0xF7, 0xF7}},
    {"TranslucentSystemGrey", false, true, {217, 0xF7, 0xF7, 0xF7}},
};
INSTANTIATE_TEST_SUITE_P(Table, NavigationBarFill, testing::ValuesIn(kFills), caseName<FillCase>);

TEST(NavigationBarDrawing, StretchesTheDefaultMetricsImageOverTheBounds) {
    Ref<UINavigationBar> bar =
        makeView<UINavigationBar>(UINavigationBar::class_(), CGRectMake(0, 0, 40, 20));
    // Red would show through wherever the image failed to cover the bar.
    bar->setBarTintColor(UIColor::redColor().get());
    // One row of two pixels, blue then green. Stretched over 40 points, each takes about 20, so x
    // 4 falls well inside the blue and x 36 well inside the green, away from the middle where
    // scaling may blend them.
    bar->setBackgroundImageForBarMetrics(
        uitest::imageOf({{uitest::kBlue, uitest::kGreen}}, 1).get(), UIBarMetricsDefault);
    Canvas canvas(40, 20, 1);
    canvas.draw(bar.get());
    EXPECT_EQ(canvas.at(4, 2), kBluePixel);
    EXPECT_EQ(canvas.at(4, 18), kBluePixel);
    EXPECT_EQ(canvas.at(36, 10), kGreenPixel);
}

TEST(NavigationBarDrawing, AnotherMetricsImageIsNotDrawn) {
    Ref<UINavigationBar> bar =
        makeView<UINavigationBar>(UINavigationBar::class_(), CGRectMake(0, 0, 40, 20));
    bar->setBarTintColor(UIColor::redColor().get());
    // Opaque, so that the expected pixel is plain red and not red at alpha 217.
    bar->setTranslucent(false);
    bar->setBackgroundImageForBarMetrics(uitest::imageOf({{uitest::kBlue}}, 1).get(),
                                         UIBarMetricsCompact);
    Canvas canvas(40, 20, 1);
    canvas.draw(bar.get());
    EXPECT_EQ(canvas.at(20, 10), kRedPixel);
}

// Where ink of exactly `p` lies, as the leftmost and rightmost columns
// (points) holding it; {-1, -1} for none.
std::pair<double, double> inkColumns(const Canvas& canvas, Pixel p) {
    std::pair<double, double> found{-1, -1};
    for (int x = 0; x < canvas.width(); ++x) {
        for (int y = 0; y < canvas.height(); ++y) {
            // The match is exact, so softened glyph edges are left out and the result spans fully
            // inked pixels only.
            if (canvas.pixel(x, y) == p) {
                const double point = x / canvas.scale();
                // Columns are visited left to right: the first match fixes the left end, while the
                // right end moves on with each later match. At scale 2, column 81 is point 40.5.
                found.first = found.first < 0 ? point : found.first;
                found.second = point;
                // One matching pixel settles the column.
                break;
            }
        }
    }
    return found;
}

TEST(NavigationBarDrawing, DrawsTheTopItemsTitleCentredInItsAttributes) {
    Ref<UINavigationBar> bar =
        makeView<UINavigationBar>(UINavigationBar::class_(), CGRectMake(0, 0, 200, 88));
    bar->setBarTintColor(UIColor::whiteColor().get());
    bar->setTranslucent(false);
    // Two items are pushed so that the bar has one underneath; the title belongs to the last one
    // pushed.
    bar->pushNavigationItem(UINavigationItem::initWithTitle(NSString::make("Other").get()).get(),
                            false);
    bar->pushNavigationItem(UINavigationItem::initWithTitle(NSString::make("Chats").get()).get(),
                            false);
    Canvas plain(200, 88, 2);
    plain.draw(bar.get());
    // The bar is opaque white, so black pixels can only come from the title.
    const auto [blackLeft, blackRight] = inkColumns(plain, {255, 0, 0, 0});
    ASSERT_GE(blackLeft, 0) << "black without attributes";
    // Half of the 200 point width is 100. The tolerance allows for glyphs whose ink is not even on
    // both sides.
    EXPECT_NEAR((blackLeft + blackRight) / 2, 100, 3) << "centred";

    // Only the colour changes, so the green ink must cover the same columns as the black did, to
    // within 0.5 points, one pixel at this scale.
    bar->setTitleTextAttributes(
        NSDictionary::make({{Ref<objc_object>(NSForegroundColorAttributeName()),
                             Ref<objc_object>(UIColor::greenColor())}})
            .get());
    Canvas green(200, 88, 2);
    green.draw(bar.get());
    EXPECT_EQ(inkColumns(green, {255, 0, 0, 0}).first, -1) << "no black left";
    const auto [left, right] = inkColumns(green, {255, 0, 255, 0});
    EXPECT_NEAR(left, blackLeft, 0.5);
    EXPECT_NEAR(right, blackRight, 0.5);
    // In the 44 points at the bottom: nothing above them.
    for (int x = 0; x < green.width(); ++x) {
        // The bar is 88 points tall, so the upper 44 points are the first 88 pixel rows. ASSERT
        // stops at the first stray pixel instead of reporting thousands.
        for (int y = 0; y < static_cast<int>(44 * green.scale()); ++y) {
            ASSERT_EQ(green.pixel(x, y), (Pixel{255, 255, 255, 255})) << x << "," << y;
        }
    }
}

// A 10 × 10 point square, opaque, in the automatic rendering mode.
Ref<UIImage> square(const uitest::Bytes& ink) {
    return uitest::imageOf(uitest::Grid(10, std::vector<uitest::Bytes>(10, ink)), 1);
}

// Two items over 100 points: the icons sit at x 20 to 30 and 70 to 80, from
// 6 points below the top.
class TabBarDrawing : public testing::Test {
protected:
    // White bar, red tint and black icons are all distinct, so a black pixel would mean that an
    // icon was drawn in its own colours and not as a template. Without titles, the icons are the
    // items' only content.
    TabBarDrawing() {
        bar_ = makeView<UITabBar>(UITabBar::class_(), CGRectMake(0, 0, 100, 49));
        bar_->setTranslucent(false);
        bar_->setBarTintColor(UIColor::whiteColor().get());
        bar_->setTintColor(UIColor::redColor().get());
        first_ = UITabBarItem::initWithTitle(nullptr, square(uitest::kBlack).get(), 0);
        second_ = UITabBarItem::initWithTitle(nullptr, square(uitest::kBlack).get(), 1);
        bar_->setItems(NSArray::make({first_, second_}).get());
    }
    // Redraws before reading, so a test can change the bar and ask again at once. The point is the
    // centre of the icon, which spans x 20 to 30 and y 6 to 16.
    Pixel firstIcon() {
        draw();
        return canvas_->at(25, 11);
    }
    Pixel secondIcon() {
        draw();
        return canvas_->at(75, 11);
    }
    void draw() {
        // A new canvas each time, so nothing drawn for an earlier state is left under the new one.
        // It is kept afterwards so that tests can read other points.
        canvas_ = std::make_unique<Canvas>(100, 49, 2);
        canvas_->draw(bar_.get());
    }

    Ref<UITabBar> bar_;
    Ref<UITabBarItem> first_, second_;
    std::unique_ptr<Canvas> canvas_;
};

TEST_F(TabBarDrawing, TheSelectedIconIsInTheTintAndTheOthersInTheSystemGrey) {
    bar_->setSelectedItem(first_.get());
    EXPECT_EQ(firstIcon(), kRedPixel);
    EXPECT_EQ(secondIcon(), (Pixel{255, 0x99, 0x99, 0x99}));
    // Moving the selection has to recolour both icons: the old one goes back to grey as the new
    // one turns red.
    bar_->setSelectedItem(second_.get());
    EXPECT_EQ(firstIcon(), (Pixel{255, 0x99, 0x99, 0x99}));
    EXPECT_EQ(secondIcon(), kRedPixel);
}

TEST_F(TabBarDrawing, UnselectedItemsTakeTheirOwnTint) {
    bar_->setSelectedItem(first_.get());
    bar_->setUnselectedItemTintColor(UIColor::blueColor().get());
    EXPECT_EQ(secondIcon(), kBluePixel);
    draw();
    // This point lies left of and below both icons, so the blue must stay within the item and not
    // fill the bar.
    EXPECT_EQ(canvas_->at(5, 45), (Pixel{255, 255, 255, 255})) << "the bar tint around them";
}

TEST_F(TabBarDrawing, AnOriginalImageKeepsItsColours) {
    // The image is replaced after the item was given to the bar, so the bar has to draw the item's
    // present image. As a template it would come out grey here, since nothing is selected.
    second_->setImage(
        square(uitest::kGreen)->imageWithRenderingMode(UIImageRenderingModeAlwaysOriginal).get());
    EXPECT_EQ(secondIcon(), kGreenPixel);
}

TEST_F(TabBarDrawing, TheSelectedImageShowsWhileSelected) {
    // Always original, because a template would take the red tint and look just like the plain
    // icon when selected.
    first_->setSelectedImage(
        square(uitest::kBlue)->imageWithRenderingMode(UIImageRenderingModeAlwaysOriginal).get());
    bar_->setSelectedItem(first_.get());
    EXPECT_EQ(firstIcon(), kBluePixel);
    bar_->setSelectedItem(nullptr);
    EXPECT_EQ(firstIcon(), (Pixel{255, 0x99, 0x99, 0x99})) << "the plain icon, unselected";
}

TEST(TabBarItems, SelectionIsOneOfTheItems) {
    Ref<UITabBar> bar = makeView<UITabBar>(UITabBar::class_(), CGRectMake(0, 0, 100, 49));
    Ref<UITabBarItem> kept = UITabBarItem::initWithTitle(NSString::make("A").get(), nullptr, 0);
    Ref<UITabBarItem> dropped = UITabBarItem::initWithTitle(NSString::make("B").get(), nullptr, 1);
    EXPECT_FALSE(bar->items());
    // Selecting an item outside the bar is ignored without an error, and the selection stays nil.
    bar->setSelectedItem(kept.get());
    EXPECT_FALSE(bar->selectedItem()) << "not an item yet";
    bar->setItems(NSArray::make({kept, dropped}).get());
    bar->setSelectedItem(dropped.get());
    EXPECT_EQ(bar->selectedItem().get(), dropped.get());
    // The selected item is the one left out, so replacing the items must also clear the selection.
    bar->setItems(NSArray::make({kept}).get());
    EXPECT_FALSE(bar->selectedItem()) << "an item no longer in the bar is deselected";
    EXPECT_EQ(bar->items()->count(), 1u);
}

// The battery's inside (2 points within its outline, 49 points from the
// right edge) and the time's ink, in the foreground colour.
TEST(StatusBarDrawing, DrawsTheBatteryAndTheTimeInItsForegroundColour) {
    Ref<UIView> status = UIStatusBarMake();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->frame(), CGRectMake(0, 0, 375, 44));
    // Two colours in turn on the same view show that a later change of foreground is drawn too.
    for (const Ref<UIColor>& c : {colour(255, 0, 0), colour(0, 0, 255)}) {
        send<void>(status, NYX_SEL("setForegroundColor:"), c.get());
        Canvas canvas(375, 44, 2);
        canvas.draw(status.get());
        CGFloat r = 0, g = 0, b = 0, a = 0;
        c->getRed(&r, &g, &b, &a);
        // Each component is exactly 0 or 1 for these colours, so the cast to a byte loses nothing.
        const Pixel ink{255, static_cast<uint8_t>(r * 255), static_cast<uint8_t>(g * 255),
                        static_cast<uint8_t>(b * 255)};
        EXPECT_EQ(canvas.at(338, 22), ink);
        // The outline starts at 375 - 49 = 326. At scale 2 its first pixel column covers 326 to
        // 326.5, and 326.25 is the middle of that column.
        EXPECT_EQ(canvas.at(326.25, 22), ink) << "the outline";
        // The inside starts 2 points in, at 328, so the pixel column from 327.5 to 328 is still in
        // the gap.
        EXPECT_EQ(canvas.at(327.5, 22).a, 0) << "between the outline and the inside";
        // The time stands left of the battery, so the leftmost ink found is the time's.
        const auto [left, right] = inkColumns(canvas, ink);
        EXPECT_GE(left, 20) << "the time, centred in the left 96 points";
        EXPECT_LE(left, 40);
        // Alpha 0 here also shows that the status bar paints no background of its own.
        EXPECT_EQ(canvas.at(200, 22).a, 0) << "clear between them";
    }
}

} // namespace
