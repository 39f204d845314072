// With the add-on started, the views the background rule lets keep their
// colour show what UIKit and Messenger give them over the palette's
// background, never a white band: a picker and Messenger's pass-through view
// show the background behind them, a light blur its translucent tint over
// it, and the edit menu its dark body, its translucent divider and its white
// titles. Drawn at scale 2 and compared with pixels worked out from the
// palette's background by compositing "over" in 8 bits.
#include "../uikit/Canvas.h"
#include "Scene.h"
#include "uikit/UICalloutBar.h"
#include "uikit/UIPickerView.h"
#include "uikit/UIVisualEffectView.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

struct Rgb {
    double r, g, b;
};

Rgb components(UIColor* color) {
    CGFloat r = 0, g = 0, b = 0, a = 0;
    EXPECT_TRUE(color && color->getRed(&r, &g, &b, &a));
    return {r * 255, g * 255, b * 255};
}

// `white` (0 to 1) at `alpha` over `below`, in 8-bit units.
Rgb over(double white, double alpha, Rgb below) {
    const auto mix = [&](double c) { return alpha * white * 255 + (1 - alpha) * c; };
    return {mix(below.r), mix(below.g), mix(below.b)};
}

testing::AssertionResult near(const Pixel& got, Rgb want) {
    const auto off = [](int a, double b) { return std::abs(a - b) > 1; };
    if (got.a != 255 || off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b)) {
        return testing::AssertionFailure()
               << got << ", wanted (" << want.r << ", " << want.g << ", " << want.b << ") within 1";
    }
    return testing::AssertionSuccess();
}

// A window-sized root that asked for Messenger's white, so holds the
// palette's background, with the surfaces of the settings and the inbox on
// it, laid out and drawn at scale 2.
class SurfacesWithTheAddOn : public testing::Test {
protected:
    void SetUp() override {
        root_ = makeView<UIView>(UIView::class_(), CGRectMake(0, 0, 200, 200));
        root_->setBackgroundColor(UIColor::whiteColor());
        ASSERT_EQ(root_->backgroundColor().get(), palette("bgColor"));
        place(makeView<UIView>(UIPickerView::class_()), CGRectMake(0, 0, 200, 40));
        Ref<UIVisualEffectView> effect = makeView<UIVisualEffectView>(UIVisualEffectView::class_());
        effect->setEffect(UIBlurEffect::effectWithStyle(UIBlurEffectStyleLight).get());
        place(effect, CGRectMake(0, 40, 200, 40));
        Ref<UICalloutBar> bar = makeView<UICalloutBar>(UICalloutBar::class_());
        place(bar, CGRectMake(0, 80, 176, 40));
        bar->addButtonWithTitle(NSString::make("Copy"));
        bar->addButtonWithTitle(NSString::make("Paste"));
        place(makeNamedView("MNPassThroughView"), CGRectMake(0, 120, 200, 40));
        root_->layoutIfNeeded();
        canvas_.draw(root_.get());
    }
    void place(Ref<UIView> view, CGRect frame) {
        ASSERT_TRUE(view);
        view->setFrame(frame);
        root_->addSubview(view.get());
    }

    Rgb background() const { return components(palette("bgColor")); }
    Rgb body() const { return over(0.1, 0.9, background()); }

    Ref<UIView> root_;
    Canvas canvas_{200, 200, 2};
};

TEST_F(SurfacesWithTheAddOn, APickerShowsTheBackgroundBehindIt) {
    EXPECT_TRUE(near(canvas_.at(100, 20), background()));
}

TEST_F(SurfacesWithTheAddOn, ALightBlurLaysItsTranslucentTintOverTheBackground) {
    EXPECT_TRUE(near(canvas_.at(100, 60), over(1.0, 0.3, background())));
}

TEST_F(SurfacesWithTheAddOn, TheEditMenuKeepsItsDarkBodyAndTranslucentDivider) {
    EXPECT_TRUE(near(canvas_.at(10, 84), body()));
    EXPECT_TRUE(near(canvas_.pixel(176, 2 * 84), over(1.0, 0.3, body())));
    Pixel ink;
    for (int y = 160; y < 240; ++y) {
        for (int x = 0; x < 175; ++x) {
            if (canvas_.pixel(x, y).luminance() > ink.luminance()) {
                ink = canvas_.pixel(x, y);
            }
        }
    }
    EXPECT_GT(ink.luminance(), 240) << "the title stays white: " << ink;
}

TEST_F(SurfacesWithTheAddOn, MessengersPassThroughViewShowsTheBackgroundBehindIt) {
    EXPECT_TRUE(near(canvas_.at(100, 140), background()));
}

} // namespace
