// What UIKit's own views paint when nobody gives them a colour: a plain
// view nothing, a picker nothing (its table is clear), a visual-effect view
// its blur style's tint over what lies behind and nothing without a blur,
// and the edit menu its dark rounded body, a divider between its buttons and
// their white titles. Each view sits on a parent of a known colour and every
// expected pixel is worked out by hand from the colours the classes
// document, compositing "over" in 8 bits.
#include "../support/CaseNames.h"
#include "Canvas.h"
#include "ViewBoxes.h"
#include "uikit/UICalloutBar.h"
#include "uikit/UIPickerView.h"
#include "uikit/UIScreen.h"
#include "uikit/UIVisualEffectView.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// The parent every case draws on: #204060.
const Pixel kParent{255, 0x20, 0x40, 0x60};

testing::AssertionResult near(const Pixel& got, const Pixel& want) {
    const auto off = [](int a, int b) { return std::abs(a - b) > 1; };
    if (got.a != want.a || off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b)) {
        return testing::AssertionFailure() << got << ", wanted " << want << " (within 1)";
    }
    return testing::AssertionSuccess();
}

// `view` at `frame` inside a parent of kParent filling a canvas of `size`
// points at scale 2, laid out and drawn.
struct Drawn {
    Drawn(Ref<UIView> view, CGRect frame, CGSize size)
        : parent(box(CGRectMake(0, 0, size.width, size.height), kParent)),
          canvas(static_cast<int>(size.width), static_cast<int>(size.height), 2) {
        view->setFrame(frame);
        parent->addSubview(view.get());
        parent->layoutIfNeeded();
        canvas.draw(parent.get());
    }
    Ref<UIView> parent;
    Canvas canvas;
};

TEST(UnpaintedView, HasNoBackgroundAndDrawsNothing) {
    Ref<UIView> view = makeView<UIView>(UIView::class_(), CGRectMake(0, 0, 20, 10));
    EXPECT_EQ(view->backgroundColor(), nullptr);
    Canvas alone(20, 10, 2);
    alone.draw(view.get());
    for (int y = 0; y < alone.height(); ++y) {
        for (int x = 0; x < alone.width(); ++x) {
            ASSERT_EQ(alone.pixel(x, y), Pixel{}) << x << ", " << y;
        }
    }
    Drawn onParent(makeView<UIView>(UIView::class_()), CGRectMake(0, 0, 20, 10), {20, 10});
    EXPECT_EQ(onParent.canvas.at(10, 5), kParent);
}

TEST(Picker, ShowsWhatLiesBehindIt) {
    Ref<UIPickerView> picker = makeView<UIPickerView>(UIPickerView::class_());
    Drawn drawn(picker, CGRectMake(0, 0, 40, 20), {40, 20});
    EXPECT_EQ(picker->tableView()->backgroundColor().get(), UIColor::clearColor().get());
    EXPECT_EQ(drawn.canvas.at(20, 10), kParent);
    EXPECT_EQ(drawn.canvas.at(1, 1), kParent);
}

// A style's tint over kParent: alpha · white · 255 + (1 − alpha) · parent.
struct EffectCase {
    const char* name;
    Ref<NSObject> (*effect)();
    Pixel seen;
    size_t parts; // the effect view's subviews
};

Ref<NSObject> blur(UIBlurEffectStyle style) {
    return UIBlurEffect::effectWithStyle(style);
}

const EffectCase kEffects[] = {
    // 0.3 · 255 = 76.5; + 0.7 · (32, 64, 96) = (98.9, 121.3, 143.7)
    {"Light", [] { return blur(UIBlurEffectStyleLight); }, {255, 99, 121, 144}, 3},
    {"Regular", [] { return blur(UIBlurEffectStyleRegular); }, {255, 99, 121, 144}, 3},
    // 0.8 · 0.97 · 255 = 197.88; + 0.2 · parent = (204.28, 210.68, 217.08)
    {"ExtraLight", [] { return blur(UIBlurEffectStyleExtraLight); }, {255, 204, 211, 217}, 3},
    {"Prominent", [] { return blur(UIBlurEffectStyleProminent); }, {255, 204, 211, 217}, 3},
    // 0.73 · 0.11 · 255 = 20.4765; + 0.27 · parent = (29.12, 37.76, 46.40)
    {"Dark", [] { return blur(UIBlurEffectStyleDark); }, {255, 29, 38, 46}, 3},
    {"NoEffect", [] { return Ref<NSObject>(); }, kParent, 2},
    {"NotABlur", [] { return objc_new<NSObject>(NSObject::class_()); }, kParent, 2},
};

class EffectView : public testing::TestWithParam<EffectCase> {};

TEST_P(EffectView, LaysItsStylesTintOverWhatLiesBehind) {
    Ref<UIVisualEffectView> effect = makeView<UIVisualEffectView>(UIVisualEffectView::class_());
    effect->setEffect(GetParam().effect().get());
    EXPECT_EQ(effect->subviews()->count(), GetParam().parts);
    Drawn drawn(effect, CGRectMake(10, 5, 30, 10), {40, 20});
    EXPECT_TRUE(near(drawn.canvas.at(25, 10), GetParam().seen));
    EXPECT_TRUE(near(drawn.canvas.at(39.5, 14.5), GetParam().seen)) << "the tint fills the view";
    EXPECT_EQ(drawn.canvas.at(5, 10), kParent) << "left of the view";
}

INSTANTIATE_TEST_SUITE_P(Styles, EffectView, testing::ValuesIn(kEffects), caseName<EffectCase>);

TEST(EffectViewParts, ANewEffectReplacesTheTintAndNilRemovesIt) {
    Ref<UIVisualEffectView> effect = makeView<UIVisualEffectView>(UIVisualEffectView::class_());
    effect->setEffect(blur(UIBlurEffectStyleLight).get());
    effect->setEffect(blur(UIBlurEffectStyleDark).get());
    ASSERT_EQ(effect->subviews()->count(), 3u);
    {
        Drawn drawn(effect, CGRectMake(0, 0, 20, 10), {20, 10});
        EXPECT_TRUE(near(drawn.canvas.at(10, 5), {255, 29, 38, 46})) << "only the dark tint";
    }
    effect->removeFromSuperview();
    effect->setEffect(nullptr);
    EXPECT_EQ(effect->subviews()->count(), 2u);
    EXPECT_EQ(effect->contentView()->backgroundColor(), nullptr);
    Drawn drawn(effect, CGRectMake(0, 0, 20, 10), {20, 10});
    EXPECT_EQ(drawn.canvas.at(10, 5), kParent);
}

TEST(EffectViewParts, AnUnknownStyleMakesNoEffect) {
    EXPECT_EQ(UIBlurEffect::effectWithStyle(3), nullptr);
    EXPECT_EQ(UIBlurEffect::effectWithStyle(-1), nullptr);
}

// The menu of 176 × 40 points at (0, 0), "Copy" and "Paste", at scale 2.
class CalloutMenu : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(UIScreen::mainScreen()->scale(), 2) << "the divider is one pixel at scale 2";
        bar_ = makeView<UICalloutBar>(UICalloutBar::class_());
        bar_->addButtonWithTitle(NSString::make("Copy"));
        bar_->addButtonWithTitle(NSString::make("Paste"));
        drawn_ = std::make_unique<Drawn>(bar_, CGRectMake(0, 0, 176, 40), CGSize{176, 40});
    }
    const Canvas& canvas() const { return drawn_->canvas; }

    // The brightest pixel of the columns [from, to) of the canvas.
    Pixel brightest(int from, int to) const {
        Pixel best;
        for (int y = 0; y < canvas().height(); ++y) {
            for (int x = from; x < to; ++x) {
                if (canvas().pixel(x, y).luminance() > best.luminance()) {
                    best = canvas().pixel(x, y);
                }
            }
        }
        return best;
    }

    Ref<UICalloutBar> bar_;
    std::unique_ptr<Drawn> drawn_;
};

// White 0.1 at 0.9 over the parent: 22.95 + 0.1 · (32, 64, 96).
const Pixel kBody{255, 26, 29, 33};

TEST_F(CalloutMenu, DrawsItsDarkBodyWithRoundedCorners) {
    EXPECT_TRUE(near(canvas().at(10, 4), kBody));
    EXPECT_TRUE(near(canvas().at(170, 36), kBody));
    EXPECT_EQ(canvas().pixel(0, 0), kParent) << "the corner is cut";
    EXPECT_EQ(canvas().pixel(351, 79), kParent);
    EXPECT_TRUE(near(canvas().pixel(20, 0), kBody)) << "past the corner's curve";
    EXPECT_EQ(bar_->background()->backgroundColor(), nullptr) << "the body is drawn, not a colour";
}

// White at 0.3 over the body: 76.5 + 0.7 · (26.15, 29.35, 32.55).
TEST_F(CalloutMenu, DrawsOnePixelOfDividerBetweenTheButtons) {
    const Pixel divider{255, 95, 97, 99};
    for (double y : {2.0, 20.0, 38.0}) {
        EXPECT_TRUE(near(canvas().pixel(176, static_cast<int>(y * 2)), divider)) << y;
        EXPECT_TRUE(near(canvas().pixel(175, static_cast<int>(y * 2)), kBody)) << y;
        EXPECT_TRUE(near(canvas().pixel(177, static_cast<int>(y * 2)), kBody)) << y;
    }
}

TEST_F(CalloutMenu, DrawsEachTitleInWhiteInItsOwnHalf) {
    for (const auto& [from, to] : {std::pair{0, 175}, std::pair{177, 352}}) {
        const Pixel ink = brightest(from, to);
        EXPECT_GT(ink.luminance(), 240) << from << " to " << to << ": " << ink;
        EXPECT_EQ(ink.r, ink.b) << "white, not a colour";
    }
}

} // namespace
