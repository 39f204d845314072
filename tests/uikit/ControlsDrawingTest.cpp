// What layer filters do to a view tree's pixels, how a switch draws itself,
// and a section header drawn once laid out. Expected pixels are worked out by
// hand from the colours and geometry each case sets up, at scales 1 and 2.
#include "../support/CaseNames.h"
#include "Canvas.h"
#include "ViewBoxes.h"
#include "quartzcore/CAFilter.h"
#include "quartzcore/CALayer.h"
#include "uikit/UILabel.h"
#include "uikit/UISwitch.h"
#include "uikit/UITableViewHeaderFooterView.h"

#include <gtest/gtest.h>

namespace {

using testsupport::PrintTo;

Ref<objc_object> filterNamed(const char* name) {
    return CAFilter::filterWithName(NSString::make(name).get());
}

void setFilters(UIView* view, std::vector<Ref<objc_object>> filters) {
    view->layer()->setFilters(NSArray::make(std::move(filters)).get());
}

// Inverting an 8-bit colour: 255 - c for each of red, green and blue.
Pixel inverted(const Pixel& p) {
    return {p.a, static_cast<uint8_t>(255 - p.r), static_cast<uint8_t>(255 - p.g),
            static_cast<uint8_t>(255 - p.b)};
}

const Pixel kSlate{255, 0x33, 0x66, 0x99};

// --- Layer filters ------------------------------------------------------------

class Filters : public testing::TestWithParam<double> {
protected:
    // A white root holding a 10 x 10 slate view at (0, 0) with a red
    // subview over its right half, and a green view beside it that has no
    // filter.
    void SetUp() override {
        root_ = box(CGRectMake(0, 0, 30, 10), kWhite);
        filtered_ = addBox(root_.get(), CGRectMake(0, 0, 10, 10), kSlate);
        addBox(filtered_.get(), CGRectMake(5, 0, 5, 10), kRed);
        addBox(root_.get(), CGRectMake(20, 0, 10, 10), kGreen);
    }
    Pixel drawnAt(double x, double y) {
        Canvas canvas(30, 10, GetParam());
        canvas.draw(root_.get());
        return canvas.at(x, y);
    }

    Ref<UIView> root_;
    Ref<UIView> filtered_;
};

TEST_P(Filters, ColourInvertInvertsTheLayersContentAndItsSublayersAndNothingElse) {
    setFilters(filtered_.get(), {filterNamed("colorInvert")});
    EXPECT_EQ(drawnAt(2, 5), inverted(kSlate)) << "(204, 153, 102)";
    EXPECT_EQ(drawnAt(7, 5), inverted(kRed));
    EXPECT_EQ(drawnAt(15, 5), kWhite) << "the root has no filter";
    EXPECT_EQ(drawnAt(25, 5), kGreen) << "a sibling has no filter";
}

TEST_P(Filters, AnUnknownNameOrAnObjectThatIsNoFilterDrawsAsWithout) {
    setFilters(filtered_.get(), {filterNamed("noSuchFilter"), filterNamed("ColorInvert"),
                                 NSString::make("colorInvert")});
    EXPECT_EQ(drawnAt(2, 5), kSlate);
    EXPECT_EQ(drawnAt(7, 5), kRed);
}

TEST_P(Filters, TwoInversionsUndoEachOtherWhateverLiesBetween) {
    setFilters(filtered_.get(), {filterNamed("colorInvert"), filterNamed("noSuchFilter"),
                                 filterNamed("colorInvert")});
    EXPECT_EQ(drawnAt(2, 5), kSlate);
}

TEST_P(Filters, AnEmptyListOrNoneDrawsAsWithout) {
    setFilters(filtered_.get(), {});
    EXPECT_EQ(drawnAt(2, 5), kSlate);
    filtered_->layer()->setFilters(nullptr);
    EXPECT_EQ(drawnAt(2, 5), kSlate);
}

// Half-transparent red (premultiplied 0x80, 0, 0, alpha 0x80) inverts to
// half-transparent cyan, which over the white root gives (0x7F, 0xFF, 0xFF).
TEST_P(Filters, KeepsAlphaAndInvertsTheColourBeneathIt) {
    filtered_->setBackgroundColor(UIColor::colorWithRed(1, 0, 0, 0.5).get());
    setFilters(filtered_.get(), {filterNamed("colorInvert")});
    const Pixel p = drawnAt(2, 5);
    EXPECT_EQ(p.a, 255);
    EXPECT_NEAR(p.r, 0x7F, 1);
    EXPECT_EQ(p.g, 255);
    EXPECT_EQ(p.b, 255);
}

// The filter applies to the content before the view's opacity: slate
// inverted to (204, 153, 102), then half of it over white.
TEST_P(Filters, AppliesBeforeTheViewsAlpha) {
    filtered_->setAlpha(0.5);
    setFilters(filtered_.get(), {filterNamed("colorInvert")});
    const Pixel p = drawnAt(2, 5);
    EXPECT_NEAR(p.r, (204 + 255) / 2, 1);
    EXPECT_NEAR(p.g, (153 + 255) / 2, 1);
    EXPECT_NEAR(p.b, (102 + 255) / 2, 1);
}

// Text on a clear label: black ink becomes white ink, the clear ground stays
// clear, so the root shows through unchanged around the letters.
TEST_P(Filters, InvertsALabelsInkAndLeavesItsClearGround) {
    Ref<UIView> root = box(CGRectMake(0, 0, 60, 30), kSlate);
    Ref<UILabel> label = makeView<UILabel>(UILabel::class_(), CGRectMake(0, 0, 60, 30));
    label->setText(NSString::make("WWW"));
    label->setTextColor(UIColor::blackColor().get());
    root->addSubview(label.get());
    setFilters(label.get(), {filterNamed("colorInvert")});
    Canvas canvas(60, 30, GetParam());
    canvas.draw(root.get());
    int brightest = 0, darkest = 255, ground = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const Pixel p = canvas.pixel(x, y);
            brightest = std::max(brightest, p.luminance());
            darkest = std::min(darkest, p.luminance());
            ground += p == kSlate;
        }
    }
    EXPECT_EQ(brightest, 255) << "white ink";
    EXPECT_GE(darkest, kSlate.luminance()) << "no dark ink anywhere";
    EXPECT_GT(ground, canvas.width() * canvas.height() / 2);
}

INSTANTIATE_TEST_SUITE_P(Scales, Filters, testing::Values(1.0, 2.0));

// --- Switches -----------------------------------------------------------------

const Pixel kSystemGreen{255, 0x4C, 0xD9, 0x64};
const Pixel kRim{255, 0xE5, 0xE5, 0xEA};

struct SwitchCase {
    const char* name;
    bool on;
    Pixel onTint;    // kNone: nil
    Pixel thumbTint; // kNone: nil
    Pixel track;     // at (8, 15.5): left of an on knob, under an off one
    Pixel knob;      // at the knob's centre
    double knobX;    // the knob's centre
};

const Pixel kNoColour{};

const SwitchCase kSwitches[] = {
    {"OnWithTheSystemsColours", true, kNoColour, kNoColour, kSystemGreen, kWhite, 35.5},
    {"OnInItsOnTint", true, kRed, kNoColour, kRed, kWhite, 35.5},
    {"OnWithAThumbTint", true, kRed, kBlue, kRed, kBlue, 35.5},
    {"OffIsWhiteWithTheKnobAtTheLeft", false, kRed, kNoColour, kWhite, kWhite, 15.5},
    {"OffInAThumbTint", false, kRed, kBlue, kBlue, kBlue, 15.5},
};

class SwitchDrawing : public testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchDrawing, ShowsTheTrackInTheOnColourWhenOnAndTheKnobAtItsEnd) {
    const SwitchCase& c = GetParam();
    Ref<UIView> root = box(CGRectMake(0, 0, 60, 40), kBlack);
    Ref<UISwitch> toggle = makeView<UISwitch>(UISwitch::class_(), CGRectMake(4, 4, 10, 10));
    toggle->setOn(c.on);
    if (c.onTint != kNoColour) {
        toggle->setOnTintColor(colour(c.onTint).get());
    }
    if (c.thumbTint != kNoColour) {
        toggle->setThumbTintColor(colour(c.thumbTint).get());
    }
    root->addSubview(toggle.get());
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        Canvas canvas(60, 40, scale);
        canvas.draw(root.get());
        // The switch keeps its size: 51 x 31 points from (4, 4).
        EXPECT_EQ(canvas.at(4 + c.knobX, 4 + 15.5), c.knob);
        EXPECT_EQ(canvas.at(4 + 8, 4 + 15.5), c.track);
        EXPECT_EQ(canvas.at(4 + 0.5, 4 + 0.5), kBlack) << "the rounded end leaves the corner";
        EXPECT_EQ(canvas.at(4 + 52, 4 + 15.5), kBlack) << "nothing right of the switch";
        if (!c.on) {
            EXPECT_EQ(canvas.at(4 + 25.5, 4 + 0.5), kRim) << "the rim of the off track";
            EXPECT_EQ(canvas.at(4 + 40, 4 + 15.5), kWhite) << "the off track's inside";
        } else {
            EXPECT_EQ(canvas.at(4 + 25.5, 4 + 0.5), c.track) << "no rim when on";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SwitchDrawing, testing::ValuesIn(kSwitches),
                         testsupport::caseName<SwitchCase>);

// --- Section headers ----------------------------------------------------------

// A header laid out draws its label: dark ink inside the label's frame
// (16 points in, 10 to 30 down) and nowhere else.
TEST(HeaderDrawing, ALaidOutHeaderDrawsItsTitle) {
    Ref<UIView> root = box(CGRectMake(0, 0, 120, 36), kWhite);
    Ref<UITableViewHeaderFooterView> header = UITableViewHeaderFooterView::make(nullptr);
    header->setFrame(CGRectMake(0, 0, 120, 36));
    header->textLabel()->setText(NSString::make("PROFILE"));
    header->textLabel()->setTextColor(UIColor::blackColor().get());
    root->addSubview(header.get());
    header->layoutIfNeeded();
    Canvas canvas(120, 36, 2);
    canvas.draw(root.get());
    int inside = 0, outside = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (canvas.pixel(x, y).luminance() > 128) {
                continue;
            }
            const bool inLabel = x >= 32 && x < 208 && y >= 20 && y < 60;
            (inLabel ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

} // namespace
