// Drawing a view tree: where backgrounds land, what is left out, opacity,
// rounded corners and clipping, order, and the text of labels, text fields
// and text views, plain and attributed. Every expected pixel is worked out by hand from the
// geometry and colours the case sets up, at scale 1 and at scale 2.
#include "../support/CaseNames.h"
#include "Canvas.h"
#include "ViewBoxes.h"
#include "coregraphics/CGColorSpace.h"
#include "coregraphics/CGContext.h"
#include "foundation/NSMutableAttributedString.h"
#include "foundation/NSNumber.h"
#include "objc/Class.h"
#include "quartzcore/CALayer.h"
#include "uikit/NSAttributedStringKeys.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UITableViewLabel.h"
#include "uikit/UITextDrawing.h"
#include "uikit/UITextField.h"
#include "uikit/UITextView.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// --- Compositing, at two scales --------------------------------------------

class Compositing : public testing::TestWithParam<double> {
protected:
    double scale() const { return GetParam(); }
};

TEST_P(Compositing, PlacesABackgroundByItsFrameInTheSuperview) {
    Ref<UIView> root = box(CGRectMake(30, 40, 20, 20), kWhite); // its own origin is not applied
    Ref<UIView> parent = addBox(root.get(), CGRectMake(2, 2, 16, 16), kGreen);
    addBox(parent.get(), CGRectMake(3, 4, 5, 6), kRed); // at (5, 6) to (10, 12) in the root
    Canvas canvas(20, 20, scale());
    canvas.draw(root.get());
    const int s = static_cast<int>(scale());
    EXPECT_EQ(canvas.pixel(0, 0), kWhite);
    EXPECT_EQ(canvas.pixel(2 * s, 2 * s), kGreen);
    EXPECT_EQ(canvas.pixel(5 * s, 6 * s), kRed);           // the first pixel of the box
    EXPECT_EQ(canvas.pixel(10 * s - 1, 12 * s - 1), kRed); // its last
    EXPECT_EQ(canvas.pixel(5 * s - 1, 6 * s), kGreen);     // left of it
    EXPECT_EQ(canvas.pixel(5 * s, 6 * s - 1), kGreen);     // above it
    EXPECT_EQ(canvas.pixel(10 * s, 12 * s - 1), kGreen);   // right of it
    EXPECT_EQ(canvas.pixel(10 * s - 1, 12 * s), kGreen);   // below it
    EXPECT_EQ(canvas.pixel(18 * s, 18 * s), kWhite);
}

TEST_P(Compositing, ShiftsSubviewsByTheSuperviewsBoundsOrigin) {
    Ref<UIView> root = box(CGRectMake(0, 0, 20, 20), kWhite);
    Ref<UIView> scroller = addBox(root.get(), CGRectMake(0, 0, 20, 20), kGreen);
    scroller->setBounds(CGRectMake(4, 10, 20, 20));         // scrolled right by 4 and down by 10
    addBox(scroller.get(), CGRectMake(4, 10, 5, 5), kRed);  // at the visible top-left
    addBox(scroller.get(), CGRectMake(0, 0, 4, 10), kBlue); // scrolled out of sight
    Canvas canvas(20, 20, scale());
    canvas.draw(root.get());
    const int s = static_cast<int>(scale());
    EXPECT_EQ(canvas.pixel(0, 0), kRed);
    EXPECT_EQ(canvas.pixel(5 * s - 1, 5 * s - 1), kRed);
    EXPECT_EQ(canvas.pixel(5 * s, 5 * s), kGreen);
    // The scroller's background fills its frame, wherever its bounds start.
    EXPECT_EQ(canvas.pixel(20 * s - 1, 20 * s - 1), kGreen);
}

TEST_P(Compositing, LeavesOutHiddenViewsAndViewsOfAlphaZeroWithTheirSubviews) {
    Ref<UIView> root = box(CGRectMake(0, 0, 20, 10), kWhite);
    Ref<UIView> hidden = addBox(root.get(), CGRectMake(0, 0, 10, 10), kRed);
    addBox(hidden.get(), CGRectMake(2, 2, 4, 4), kBlue);
    hidden->setHidden(true);
    Ref<UIView> transparent = addBox(root.get(), CGRectMake(10, 0, 10, 10), kRed);
    addBox(transparent.get(), CGRectMake(2, 2, 4, 4), kBlue);
    transparent->setAlpha(0);
    Canvas canvas(20, 10, scale());
    canvas.draw(root.get());
    for (const double x : {1.0, 3.0, 11.0, 13.0}) {
        EXPECT_EQ(canvas.at(x, 3), kWhite) << "at x " << x;
    }
}

// Opacity applies to the view and its subviews as one group: a white child
// covering its half-transparent white parent shows the same grey as the
// parent alone, not the lighter grey of two layers of half white.
TEST_P(Compositing, PaintsAViewAndItsSubviewsAsOneGroupWithTheViewsAlpha) {
    Ref<UIView> root = box(CGRectMake(0, 0, 20, 10), kBlack);
    Ref<UIView> alone = addBox(root.get(), CGRectMake(0, 0, 10, 10), kWhite);
    alone->setAlpha(0.5);
    Ref<UIView> covered = addBox(root.get(), CGRectMake(10, 0, 10, 10), kWhite);
    addBox(covered.get(), CGRectMake(0, 0, 10, 10), kWhite);
    covered->setAlpha(0.5);
    Canvas canvas(20, 10, scale());
    canvas.draw(root.get());
    for (const double x : {5.0, 15.0}) {
        const Pixel p = canvas.at(x, 5);
        EXPECT_EQ(p.a, 255);
        EXPECT_NEAR(p.r, 0x80, 1) << "at x " << x;
        EXPECT_EQ(p.r, p.g);
        EXPECT_EQ(p.g, p.b);
    }
}

// Groups nest: white at 0.5 inside a view at 0.5 is a quarter of white.
TEST_P(Compositing, MultipliesTheAlphasOfNestedGroups) {
    Ref<UIView> root = box(CGRectMake(0, 0, 10, 10), kBlack);
    Ref<UIView> outer = makeView<UIView>(UIView::class_(), CGRectMake(0, 0, 10, 10));
    root->addSubview(outer.get());
    outer->setAlpha(0.5);
    addBox(outer.get(), CGRectMake(0, 0, 10, 10), kWhite)->setAlpha(0.5);
    Canvas canvas(10, 10, scale());
    canvas.draw(root.get());
    EXPECT_NEAR(canvas.at(5, 5).r, 0x40, 1);
}

TEST_P(Compositing, DrawsTheBackgroundsAlpha) {
    Ref<UIView> root = box(CGRectMake(0, 0, 10, 10), kBlack);
    Ref<UIView> veil = makeView<UIView>(UIView::class_(), CGRectMake(0, 0, 10, 10));
    veil->setBackgroundColor(UIColor::colorWithWhite(1.0, 0.5).get());
    root->addSubview(veil.get());
    Canvas canvas(10, 10, scale());
    canvas.draw(root.get());
    EXPECT_NEAR(canvas.at(5, 5).r, 0x80, 1);
}

TEST_P(Compositing, RoundsTheBackgroundByTheCornerRadius) {
    Ref<UIView> root = makeView<UIView>(UIView::class_(), CGRectMake(0, 0, 20, 20));
    // The corner pixels lie wholly outside the arcs: the nearest point of
    // pixel (0, 0) to the arc's centre (5, 5) is at a distance of 5.66.
    Ref<UIView> disc = addBox(root.get(), CGRectMake(0, 0, 20, 20), kRed);
    disc->layer()->setCornerRadius(5);
    Canvas canvas(20, 20, scale());
    canvas.draw(root.get());
    const int last = canvas.width() - 1;
    for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
        EXPECT_EQ(canvas.pixel(x, y).a, 0) << "corner " << x << ", " << y;
    }
    EXPECT_EQ(canvas.at(10, 10), kRed);
    EXPECT_EQ(canvas.at(10, 0.5), kRed); // the straight part of an edge is not cut
    EXPECT_EQ(canvas.at(0.5, 10), kRed);
}

TEST_P(Compositing, ClipsSubviewsToTheBoundsOnlyWithClipsToBounds) {
    for (const bool clips : {false, true}) {
        Ref<UIView> root = box(CGRectMake(0, 0, 20, 20), kWhite);
        Ref<UIView> parent = addBox(root.get(), CGRectMake(0, 0, 10, 10), kGreen);
        addBox(parent.get(), CGRectMake(5, 5, 10, 10), kBlue); // sticks out by 5
        parent->setClipsToBounds(clips);
        Canvas canvas(20, 20, scale());
        canvas.draw(root.get());
        EXPECT_EQ(canvas.at(7, 7), kBlue) << "clips " << clips;
        EXPECT_EQ(canvas.at(12, 12), clips ? kWhite : kBlue) << "clips " << clips;
    }
}

TEST_P(Compositing, ClipsToTheRoundedBoundsWhenTheLayerMasksToBounds) {
    Ref<UIView> root = box(CGRectMake(0, 0, 20, 20), kWhite);
    Ref<UIView> parent = makeView<UIView>(UIView::class_(), CGRectMake(0, 0, 20, 20));
    root->addSubview(parent.get());
    addBox(parent.get(), CGRectMake(0, 0, 20, 20), kBlue);
    parent->layer()->setCornerRadius(8);
    parent->layer()->setMasksToBounds(true);
    Canvas canvas(20, 20, scale());
    canvas.draw(root.get());
    EXPECT_EQ(canvas.pixel(0, 0), kWhite);
    EXPECT_EQ(canvas.at(10, 10), kBlue);
}

TEST_P(Compositing, DrawsSubviewsInOrderTheLastOnTop) {
    Ref<UIView> root = box(CGRectMake(0, 0, 20, 10), kWhite);
    addBox(root.get(), CGRectMake(0, 0, 15, 10), kRed);
    addBox(root.get(), CGRectMake(5, 0, 15, 10), kGreen);
    Ref<UIView> under = box(CGRectMake(0, 0, 20, 10), kBlue);
    root->insertSubview(under.get(), 0);
    Canvas canvas(20, 10, scale());
    canvas.draw(root.get());
    EXPECT_EQ(canvas.at(2, 5), kRed);
    EXPECT_EQ(canvas.at(10, 5), kGreen);
    EXPECT_EQ(canvas.at(18, 5), kGreen);
}

INSTANTIATE_TEST_SUITE_P(Scales, Compositing, testing::Values(1.0, 2.0), scaleName);

Ref<UIImageView> imageViewIn(UIView* parent, CGRect frame, UIImage* image) {
    Ref<UIImageView> view = makeView<UIImageView>(UIImageView::class_(), frame);
    view->setImage(image);
    parent->addSubview(view.get());
    return view;
}

// An image view's picture fills its frame, upright; a template one is its
// shape in the view's tint; both take the view's alpha.
TEST_P(Compositing, DrawsAnImageViewsImageUprightOverItsFrame) {
    Ref<UIView> root = box(CGRectMake(0, 0, 20, 20), kBlack);
    imageViewIn(root.get(), CGRectMake(4, 4, 8, 8), fourColours().get());
    Canvas canvas(20, 20, scale());
    canvas.draw(root.get());
    EXPECT_EQ(canvas.at(5, 5), kRed);
    EXPECT_EQ(canvas.at(11, 5), kGreen);
    EXPECT_EQ(canvas.at(5, 11), kBlue);
    EXPECT_EQ(canvas.at(11, 11), kWhite);
    EXPECT_EQ(canvas.at(13, 13), kBlack);
}

TEST_P(Compositing, DrawsATemplateImageInTheTintWithTheViewsAlpha) {
    Ref<UIView> root = box(CGRectMake(0, 0, 20, 20), kBlack);
    Ref<UIImage> shape = fourColours()->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate);
    Ref<UIImageView> view = imageViewIn(root.get(), CGRectMake(0, 0, 10, 10), shape.get());
    view->setTintColor(colour(kGreen).get());
    Ref<UIImageView> faded = imageViewIn(root.get(), CGRectMake(10, 10, 10, 10), shape.get());
    faded->setTintColor(colour(kWhite).get());
    faded->setAlpha(0.5);
    Canvas canvas(20, 20, scale());
    canvas.draw(root.get());
    EXPECT_EQ(canvas.at(2, 2), kGreen);
    EXPECT_EQ(canvas.at(7, 7), kGreen);
    const Pixel grey = canvas.at(15, 15);
    EXPECT_EQ(grey.a, 255);
    EXPECT_NEAR(grey.r, 128, 1);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
}

// A view whose geometry is not a number is left out; the context stays
// usable, so its later siblings are drawn and its state is as it was.
TEST(Drawing, LeavesOutAViewWithoutANumericFrameAndDrawsTheRest) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Ref<UIView> root = box(CGRectMake(0, 0, 10, 10), kWhite);
    addBox(root.get(), CGRectMake(nan, 0, 10, 10), kRed);
    addBox(root.get(), CGRectMake(0, 0, 5, 5), kBlue);
    Canvas canvas(10, 10, 1);
    cairo_matrix_t before{};
    cairo_get_matrix(canvas.context(), &before);
    canvas.draw(root.get());
    EXPECT_EQ(cairo_status(canvas.context()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(canvas.pixel(2, 2), kBlue);
    EXPECT_EQ(canvas.pixel(7, 7), kWhite);
    cairo_matrix_t after{};
    cairo_get_matrix(canvas.context(), &after);
    EXPECT_EQ(after.xx, before.xx);
    EXPECT_EQ(after.yy, before.yy);
    EXPECT_EQ(after.x0, before.x0);
    EXPECT_EQ(after.y0, before.y0);
}

// --- Text --------------------------------------------------------------------

// The ink of text in a region of pixels: pixels that differ from the
// background.
struct Ink {
    int pixels = 0;
    int top = std::numeric_limits<int>::max(), bottom = -1; // rows, inclusive
    int left = std::numeric_limits<int>::max(), right = -1;
    double columnSum = 0;
    Pixel darkest{};

    int rows() const { return bottom < top ? 0 : bottom - top + 1; }
    double horizontalCentre() const { return pixels ? columnSum / pixels : -1; }
};

// The ink of the pixels `select` picks in a region of any source of pixels
// (a Canvas, a bitmap context's buffer).
template <class Source, class Select>
Ink inkWhere(const Source& source, Select select, int x0, int y0, int x1, int y1) {
    Ink ink;
    int darkest = 256;
    for (int y = std::max(y0, 0); y < std::min(y1, source.height()); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, source.width()); ++x) {
            const Pixel p = source.pixel(x, y);
            if (!select(p)) {
                continue;
            }
            ++ink.pixels;
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.columnSum += x;
            if (p.luminance() < darkest) {
                darkest = p.luminance();
                ink.darkest = p;
            }
        }
    }
    return ink;
}

template <class Source, class Select>
Ink inkWhere(const Source& source, Select select) {
    return inkWhere(source, select, 0, 0, source.width(), source.height());
}

Ink inkIn(const Canvas& canvas, const Pixel& background, int x0, int y0, int x1, int y1) {
    return inkWhere(
        canvas, [&](const Pixel& p) { return p != background; }, x0, y0, x1, y1);
}

Ink inkOf(const Canvas& canvas, const Pixel& background) {
    return inkIn(canvas, background, 0, 0, canvas.width(), canvas.height());
}

template <class T = UILabel>
Ref<T> addText(UIView* parent, Class cls, CGRect frame, const char* text,
               const Pixel& color = kBlack) {
    Ref<T> view = makeView<T>(cls, frame);
    send<void>(view.get(), NYX_SEL("setText:"), NSString::make(text).get());
    send<void>(view.get(), NYX_SEL("setTextColor:"), colour(color).get());
    parent->addSubview(view.get());
    return view;
}

const char* const kLongText = "the quick brown fox jumps over the lazy dog again and again";

TEST_P(Compositing, DrawsALabelsTextInsideItsFrameOnly) {
    Ref<UIView> root = box(CGRectMake(0, 0, 100, 50), kWhite);
    addText(root.get(), UILabel::class_(), CGRectMake(10, 10, 80, 30), "Chats");
    Canvas canvas(100, 50, scale());
    canvas.draw(root.get());
    const int s = static_cast<int>(scale());
    const Ink inside = inkIn(canvas, kWhite, 10 * s, 10 * s, 90 * s, 40 * s);
    EXPECT_GT(inside.pixels, 20 * s * s);
    EXPECT_LT(inside.darkest.luminance(), 64);
    EXPECT_EQ(inkOf(canvas, kWhite).pixels, inside.pixels) << "ink outside the label's frame";
}

// A field's text starts right of its left view (an icon 8 points in, 20
// wide), not under it.
TEST(TextDrawing, StartsAFieldsTextRightOfItsLeftView) {
    Ref<UIView> root = box(CGRectMake(0, 0, 120, 30), kWhite);
    auto field = addText<UITextField>(root.get(), UITextField::class_(), CGRectMake(0, 0, 120, 30),
                                      "Search");
    const Ink without = [&] {
        Canvas canvas(120, 30, 1);
        canvas.draw(root.get());
        return inkOf(canvas, kWhite);
    }();
    field->setLeftView(makeView<UIView>(UIView::class_(), CGRectMake(0, 0, 20, 14)).get());
    Canvas canvas(120, 30, 1);
    canvas.draw(root.get());
    const Ink with = inkOf(canvas, kWhite);
    ASSERT_GT(without.pixels, 20);
    EXPECT_LT(without.left, 28);
    EXPECT_GE(with.left, 28);
    EXPECT_EQ(with.pixels, without.pixels);
}

TEST(TextDrawing, CutsTextToTheLabelsBounds) {
    Ref<UIView> root = box(CGRectMake(0, 0, 100, 40), kWhite);
    Ref<UILabel> label = addText(root.get(), UILabel::class_(), CGRectMake(10, 10, 80, 6), "Tall");
    label->setFont(UIFont::systemFontOfSize(30).get());
    Canvas canvas(100, 40, 1);
    canvas.draw(root.get());
    const Ink ink = inkOf(canvas, kWhite);
    ASSERT_GT(ink.pixels, 0);
    EXPECT_GE(ink.top, 10);
    EXPECT_LT(ink.bottom, 16);
}

struct AlignmentCase {
    const char* name;
    NSTextAlignment alignment;
    double lowest, highest; // where the ink's centre may lie, in points
};

class Alignment : public testing::TestWithParam<AlignmentCase> {};

TEST_P(Alignment, MovesTheInksHorizontalCentre) {
    Ref<UIView> root = box(CGRectMake(0, 0, 200, 30), kWhite);
    Ref<UILabel> label = addText(root.get(), UILabel::class_(), CGRectMake(0, 0, 200, 30), "Hi");
    label->setTextAlignment(GetParam().alignment);
    Canvas canvas(200, 30, 1);
    canvas.draw(root.get());
    const double centre = inkOf(canvas, kWhite).horizontalCentre();
    EXPECT_GE(centre, GetParam().lowest);
    EXPECT_LE(centre, GetParam().highest);
}

// "Hi" in 17 points is about 20 points wide.
const AlignmentCase kAlignments[] = {
    {"Left", NSTextAlignmentLeft, 0, 20},
    {"Natural", NSTextAlignmentNatural, 0, 20},
    {"Center", NSTextAlignmentCenter, 95, 105},
    {"Right", NSTextAlignmentRight, 180, 200},
};
INSTANTIATE_TEST_SUITE_P(Table, Alignment, testing::ValuesIn(kAlignments), caseName<AlignmentCase>);

struct PlacementCase {
    const char* name;
    Class cls;
    double lowest, highest; // where the ink's middle row may lie, in points
};

class VerticalPlacement : public testing::TestWithParam<PlacementCase> {};

// In a box 100 points high: labels and text fields centre their line, a
// text view starts below its top inset of 8 points.
TEST_P(VerticalPlacement, PutsTheLineWhereTheHolderDoes) {
    Ref<UIView> root = box(CGRectMake(0, 0, 120, 100), kWhite);
    addText<UIView>(root.get(), GetParam().cls, CGRectMake(0, 0, 120, 100), "Mmm");
    Canvas canvas(120, 100, 1);
    canvas.draw(root.get());
    const Ink ink = inkOf(canvas, kWhite);
    ASSERT_GT(ink.pixels, 0);
    const double middle = (ink.top + ink.bottom) / 2.0;
    EXPECT_GE(middle, GetParam().lowest);
    EXPECT_LE(middle, GetParam().highest);
    if (GetParam().cls == UITextView::class_()) {
        EXPECT_GE(ink.left, 5); // and right of its side inset
    }
}

const PlacementCase kPlacements[] = {
    {"Label", UILabel::class_(), 44, 56},
    {"TextField", UITextField::class_(), 44, 56},
    {"TextView", UITextView::class_(), 12, 24},
};
INSTANTIATE_TEST_SUITE_P(Table, VerticalPlacement, testing::ValuesIn(kPlacements),
                         caseName<PlacementCase>);

// A text view's text scrolls with its bounds origin; a label's stays put.
TEST(TextDrawing, ScrollsATextViewsTextWithItsBoundsOrigin) {
    auto inkTop = [](Class cls) {
        Ref<UIView> root = box(CGRectMake(0, 0, 120, 100), kWhite);
        Ref<UIView> view = addText<UIView>(root.get(), cls, CGRectMake(0, 0, 120, 100), "Mmm");
        const int before = [&] {
            Canvas canvas(120, 100, 1);
            canvas.draw(root.get());
            return inkOf(canvas, kWhite).top;
        }();
        view->setBounds(CGRectMake(0, 6, 120, 100));
        Canvas canvas(120, 100, 1);
        canvas.draw(root.get());
        return inkOf(canvas, kWhite).top - before;
    };
    EXPECT_EQ(inkTop(UITextView::class_()), -6);
    EXPECT_EQ(inkTop(UILabel::class_()), 0);
}

TEST(TextDrawing, ALabelStartsLeftAlignedOnOneLine) {
    Ref<UILabel> label = makeView<UILabel>(UILabel::class_());
    EXPECT_EQ(label->textAlignment(), NSTextAlignmentNatural);
    EXPECT_EQ(label->numberOfLines(), 1);
}

// The rows of ink a long text takes in a narrow, tall label.
int inkRows(long numberOfLines) {
    Ref<UIView> root = box(CGRectMake(0, 0, 80, 300), kWhite);
    Ref<UILabel> label =
        addText(root.get(), UILabel::class_(), CGRectMake(0, 0, 80, 300), kLongText);
    label->setNumberOfLines(numberOfLines);
    Canvas canvas(80, 300, 1);
    canvas.draw(root.get());
    return inkOf(canvas, kWhite).rows();
}

TEST(TextDrawing, WrapsOntoAsManyLinesAsNumberOfLinesAllows) {
    const int one = inkRows(1);
    const int two = inkRows(2);
    const int unlimited = inkRows(0);
    // One line of 17-point text is about 20 points high; the text needs
    // more than six lines at 80 points wide.
    EXPECT_GT(one, 8);
    EXPECT_LT(one, 24);
    EXPECT_GT(two, one + 10);
    EXPECT_LT(two, 2 * 24);
    EXPECT_GT(unlimited, 5 * 20);
    EXPECT_EQ(inkRows(-1), unlimited);
}

// One line that does not fit ends with an ellipsis within the label's width,
// rather than running out of it or being cut mid-letter.
TEST(TextDrawing, EndsATruncatedLineWithinTheLabel) {
    Ref<UIView> root = box(CGRectMake(0, 0, 120, 30), kWhite);
    addText(root.get(), UILabel::class_(), CGRectMake(0, 0, 80, 30), kLongText);
    Canvas canvas(120, 30, 1);
    canvas.draw(root.get());
    const Ink ink = inkOf(canvas, kWhite);
    EXPECT_LT(ink.right, 80);
    EXPECT_GT(ink.right, 60); // the line is filled to near its end
}

struct ColourCase {
    const char* name;
    Pixel color;
};

class TextColour : public testing::TestWithParam<ColourCase> {};

// The darkest ink pixel has the label's hue: its own channel strongest.
TEST_P(TextColour, IsTheColourTheTextHolderHolds) {
    const Pixel want = GetParam().color;
    for (Class cls : {UILabel::class_(), UITextField::class_(), UITextView::class_()}) {
        Ref<UIView> root = box(CGRectMake(0, 0, 120, 60), kWhite);
        addText<UIView>(root.get(), cls, CGRectMake(0, 0, 120, 60), "Mmm", want);
        Canvas canvas(120, 60, 2);
        canvas.draw(root.get());
        const Ink ink = inkOf(canvas, kWhite);
        ASSERT_GT(ink.pixels, 0) << class_getName(cls);
        EXPECT_EQ(ink.darkest, want) << class_getName(cls);
    }
}

const ColourCase kColours[] = {
    {"Red", kRed}, {"Green", kGreen}, {"Blue", kBlue}, {"Black", kBlack}};
INSTANTIATE_TEST_SUITE_P(Table, TextColour, testing::ValuesIn(kColours), caseName<ColourCase>);

// A private label class whose -textColor answers another colour than it
// holds still draws with the held one, as the view dump reports it.
TEST(TextDrawing, DrawsTheHeldColourWhateverASubclassAnswers) {
    Class cls = objc_allocateClassPair(UITableViewLabel::class_(), "GreenAnsweringLabel", 0);
    ASSERT_NE(cls, nullptr);
    using Getter = Ref<UIColor> (*)(UILabel*, SEL);
    Getter green = [](UILabel*, SEL) { return UIColor::greenColor(); };
    class_addMethod(cls, NYX_SEL("textColor"), green);
    objc_registerClassPair(cls);
    Ref<UIView> root = box(CGRectMake(0, 0, 120, 40), kWhite);
    Ref<UILabel> label = addText(root.get(), cls, CGRectMake(0, 0, 120, 40), "Mmm", kRed);
    ASSERT_EQ(label->textColor().get(), UIColor::greenColor().get());
    Canvas canvas(120, 40, 2);
    canvas.draw(root.get());
    EXPECT_EQ(inkOf(canvas, kWhite).darkest, kRed);
}

// Bold takes more ink than regular; a larger size takes more rows.
TEST(TextDrawing, FollowsTheFontsWeightAndSize) {
    auto ink = [](const char* name, double size) {
        Ref<UIView> root = box(CGRectMake(0, 0, 200, 60), kWhite);
        Ref<UILabel> label =
            addText(root.get(), UILabel::class_(), CGRectMake(0, 0, 200, 60), "Messenger");
        label->setFont(UIFont::fontWithName(NSString::make(name), size).get());
        Canvas canvas(200, 60, 1);
        canvas.draw(root.get());
        return inkOf(canvas, kWhite);
    };
    const Ink regular = ink(".SFUIText", 17);
    const Ink bold = ink(".SFUIText-Bold", 17);
    const Ink large = ink(".SFUIText", 34);
    EXPECT_GT(bold.pixels, regular.pixels * 5 / 4);
    EXPECT_NEAR(bold.rows(), regular.rows(), 2);
    EXPECT_GT(large.rows(), regular.rows() * 3 / 2);
}

// A monospaced name maps to the monospaced face: narrow letters take as
// much room as any other, so "iiii" runs wider than in the system font.
TEST(TextDrawing, MapsAMonospacedNameToTheMonospacedFace) {
    auto width = [](const char* name) {
        Ref<UIView> root = box(CGRectMake(0, 0, 200, 40), kWhite);
        Ref<UILabel> label =
            addText(root.get(), UILabel::class_(), CGRectMake(0, 0, 200, 40), "iiii");
        label->setFont(UIFont::fontWithName(NSString::make(name), 17).get());
        Canvas canvas(200, 40, 1);
        canvas.draw(root.get());
        const Ink ink = inkOf(canvas, kWhite);
        return ink.right - ink.left;
    };
    EXPECT_GT(width("Courier"), width(".SFUIText") * 3 / 2);
    EXPECT_EQ(width("Menlo-Regular"), width("Courier"));
}

// --- Attributed text ---------------------------------------------------------

// The primary a pixel leans to ('r', 'g' or 'b', by at least 40 over both
// other channels), or 0: text in a primary colour antialiased over white
// keeps that lean.
char leansTo(const Pixel& p) {
    if (p.r >= p.g + 40 && p.r >= p.b + 40) {
        return 'r';
    }
    if (p.g >= p.r + 40 && p.g >= p.b + 40) {
        return 'g';
    }
    if (p.b >= p.r + 40 && p.b >= p.g + 40) {
        return 'b';
    }
    return 0;
}

template <class Source>
Ink inkLeaningTo(const Source& source, char primary) {
    return inkWhere(source, [&](const Pixel& p) { return leansTo(p) == primary; });
}

Ref<NSDictionary> attributes(std::vector<std::pair<NSString*, Ref<objc_object>>> entries) {
    std::vector<std::pair<Ref<objc_object>, Ref<objc_object>>> pairs;
    for (auto& [key, value] : entries) {
        pairs.emplace_back(key, std::move(value));
    }
    return NSDictionary::make(std::move(pairs));
}

// Two runs of "MMMM", each with the attributes given.
Ref<NSAttributedString> twoRuns(NSDictionary* first, NSDictionary* second) {
    Ref<NSMutableAttributedString> s = NSMutableAttributedString::make("MMMMMMMM"_ns);
    s->setAttributes(first, NSMakeRange(0, 4));
    s->setAttributes(second, NSMakeRange(4, 4));
    return s;
}

// The holder's colour is set after the text, which would otherwise give the
// holder the style of its first character.
Ref<UIView> addAttributed(UIView* parent, Class cls, CGRect frame, NSAttributedString* text,
                          const Pixel& holderColour) {
    Ref<UIView> view = makeView<UIView>(cls, frame);
    send<void>(view.get(), NYX_SEL("setAttributedText:"), text);
    send<void>(view.get(), NYX_SEL("setTextColor:"), colour(holderColour).get());
    parent->addSubview(view.get());
    return view;
}

struct RunColourCase {
    const char* name;
    const char* firstKey; // nullptr: the first run has no colour
    Pixel holder, first, second;
};

class AttributedRunColours : public testing::TestWithParam<RunColourCase> {};

// Each run's ink has its own colour, the first run's left of the second's;
// fully covered pixels show the colour exactly.
TEST_P(AttributedRunColours, PutEachColourInItsPartOfTheLine) {
    const RunColourCase& c = GetParam();
    Ref<NSDictionary> first =
        c.firstKey ? attributes({{NSString::make(c.firstKey).get(), colour(c.first)}})
                   : attributes({});
    Ref<NSAttributedString> text = twoRuns(
        first.get(), attributes({{NSForegroundColorAttributeName(), colour(c.second)}}).get());
    for (Class cls : {UILabel::class_(), UITextField::class_(), UITextView::class_()}) {
        Ref<UIView> root = box(CGRectMake(0, 0, 200, 40), kWhite);
        addAttributed(root.get(), cls, CGRectMake(0, 0, 200, 40), text.get(), c.holder);
        Canvas canvas(200, 40, 2);
        canvas.draw(root.get());
        const Ink left = inkLeaningTo(canvas, leansTo(c.first));
        const Ink right = inkLeaningTo(canvas, leansTo(c.second));
        ASSERT_GT(left.pixels, 100) << class_getName(cls);
        ASSERT_GT(right.pixels, 100) << class_getName(cls);
        EXPECT_LT(left.right, right.left) << class_getName(cls);
        EXPECT_EQ(left.darkest, c.first) << class_getName(cls);
        EXPECT_EQ(right.darkest, c.second) << class_getName(cls);
    }
}

const RunColourCase kRunColours[] = {
    {"TwoColours", "NSColor", kBlack, kRed, kBlue},
    {"RunWithoutColourTakesTheHoldersTextColour", nullptr, kGreen, kGreen, kRed},
    // Views draw with UIKit's key only, as TextKit does: Core Text's is
    // for Core Text (UIDrawAttributedString below).
    {"CoreTextColourIgnoredByViews", "CTForegroundColor", kGreen, kGreen, kRed},
};
INSTANTIATE_TEST_SUITE_P(Table, AttributedRunColours, testing::ValuesIn(kRunColours),
                         caseName<RunColourCase>);

// The fill-in colour is the label's as it stands at drawing.
TEST(AttributedTextDrawing, RunWithoutColourFollowsALaterTextColour) {
    Ref<UIView> root = box(CGRectMake(0, 0, 200, 40), kWhite);
    Ref<UIView> label = addAttributed(root.get(), UILabel::class_(), CGRectMake(0, 0, 200, 40),
                                      NSAttributedString::make("MMMM"_ns).get(), kRed);
    send<void>(label.get(), NYX_SEL("setTextColor:"), colour(kBlue).get());
    Canvas canvas(200, 40, 2);
    canvas.draw(root.get());
    EXPECT_EQ(inkLeaningTo(canvas, 'r').pixels, 0);
    EXPECT_EQ(inkLeaningTo(canvas, 'b').darkest, kBlue);
}

// A green background behind the second run: it starts where the first run's
// ink ends, covers the height of the second run's letters, and the black
// letters are drawn over it.
TEST(AttributedTextDrawing, FillsABackgroundColourBehindItsRun) {
    auto draw = [](NSAttributedString* text, Canvas& canvas) {
        Ref<UIView> root = box(CGRectMake(0, 0, 200, 40), kWhite);
        addAttributed(root.get(), UILabel::class_(), CGRectMake(0, 0, 200, 40), text, kBlack);
        canvas.draw(root.get());
    };
    Canvas plain(200, 40, 2);
    draw(NSAttributedString::make("MMMM"_ns).get(), plain);
    const Ink firstRun = inkOf(plain, kWhite);

    Canvas canvas(200, 40, 2);
    draw(twoRuns(attributes({}).get(),
                 attributes({{NSBackgroundColorAttributeName(), colour(kGreen)}}).get())
             .get(),
         canvas);
    const Ink green = inkWhere(canvas, [](const Pixel& p) { return p == kGreen; });
    const Ink letters = inkWhere(canvas, [](const Pixel& p) { return p.luminance() < 64; });
    ASSERT_GT(green.pixels, 0);
    EXPECT_GE(green.left, firstRun.right - 1);
    EXPECT_LE(green.top, firstRun.top);
    EXPECT_GE(green.bottom, firstRun.bottom);
    const Ink lettersOnGreen = inkWhere(
        canvas, [](const Pixel& p) { return p.luminance() < 64; }, green.left, 0, green.right + 1,
        canvas.height());
    EXPECT_GT(lettersOnGreen.pixels, letters.pixels / 3);
    // Nothing green left of the run.
    EXPECT_EQ(inkWhere(
                  canvas, [](const Pixel& p) { return leansTo(p) == 'g'; }, 0, 0,
                  firstRun.right - 1, canvas.height())
                  .pixels,
              0);
}

// A clear background, as the rich-text recolouring sets, fills nothing:
// every pixel is as without the attribute.
TEST(AttributedTextDrawing, ClearBackgroundFillsNothing) {
    auto draw = [](NSDictionary* attributes, Canvas& canvas) {
        Ref<UIView> root = box(CGRectMake(0, 0, 200, 40), kWhite);
        addAttributed(root.get(), UILabel::class_(), CGRectMake(0, 0, 200, 40),
                      NSAttributedString::make("MMMM"_ns, attributes).get(), kRed);
        canvas.draw(root.get());
    };
    Canvas plain(200, 40, 2);
    draw(nullptr, plain);
    Canvas clear(200, 40, 2);
    draw(attributes({{NSBackgroundColorAttributeName(), UIColor::clearColor()}}).get(), clear);
    ASSERT_GT(inkOf(plain, kWhite).pixels, 0);
    int differing = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            differing += plain.pixel(x, y) != clear.pixel(x, y);
        }
    }
    EXPECT_EQ(differing, 0);
}

struct UnderlineCase {
    const char* name;
    bool link;
    long style; // -1: no underline attribute
    bool underlined;
};

class AttributedUnderline : public testing::TestWithParam<UnderlineCase> {};

// "MMMM MMMM" with the second word attributed: "M" has no descender, so
// ink below the plain text's bottom is an underline, and it lies under the
// second word only, as one line across it.
TEST_P(AttributedUnderline, DrawsALineBelowTheBaselineOfItsRun) {
    auto draw = [](NSDictionary* second, Canvas& canvas) {
        Ref<NSMutableAttributedString> s = NSMutableAttributedString::make("MMMM MMMM"_ns);
        s->setAttributes(second, NSMakeRange(5, 4));
        Ref<UIView> root = box(CGRectMake(0, 0, 200, 40), kWhite);
        addAttributed(root.get(), UILabel::class_(), CGRectMake(0, 0, 200, 40), s.get(), kBlack);
        canvas.draw(root.get());
    };
    Canvas plain(200, 40, 2);
    draw(nullptr, plain);
    const Ink text = inkOf(plain, kWhite);

    std::vector<std::pair<NSString*, Ref<objc_object>>> entries;
    if (GetParam().link) {
        entries.emplace_back(NSLinkAttributeName(), "https://example.org"_ns);
    }
    if (GetParam().style >= 0) {
        entries.emplace_back(NSUnderlineStyleAttributeName(),
                             NSNumber::numberWithLongLong(GetParam().style));
    }
    Canvas canvas(200, 40, 2);
    draw(attributes(std::move(entries)).get(), canvas);
    const Ink below = inkIn(canvas, kWhite, 0, text.bottom + 1, canvas.width(), canvas.height());
    if (!GetParam().underlined) {
        EXPECT_EQ(below.pixels, 0);
        return;
    }
    ASSERT_GT(below.pixels, 0);
    const int middle = (text.left + text.right) / 2;
    EXPECT_GT(below.left, middle) << "under the first word";
    EXPECT_GE(below.right, text.right - 2);
    EXPECT_GE(below.pixels, (text.right - below.left) * 9 / 10) << "a line across the word";
}

const UnderlineCase kUnderlines[] = {
    {"NoAttribute", false, -1, false},
    {"Link", true, -1, true},
    {"SingleStyle", false, NSUnderlineStyleSingle, true},
    {"DoubleStyle", false, NSUnderlineStyleDouble, true},
    {"LinkWithStyleNone", true, NSUnderlineStyleNone, false},
};
INSTANTIATE_TEST_SUITE_P(Table, AttributedUnderline, testing::ValuesIn(kUnderlines),
                         caseName<UnderlineCase>);

// A run's own font: a 34-point run makes the line's ink about twice as tall
// as the label's 17-point font alone.
TEST(AttributedTextDrawing, DrawsARunInItsOwnFont) {
    auto rows = [](NSDictionary* second) {
        Ref<UIView> root = box(CGRectMake(0, 0, 300, 60), kWhite);
        addAttributed(root.get(), UILabel::class_(), CGRectMake(0, 0, 300, 60),
                      twoRuns(attributes({}).get(), second).get(), kBlack);
        Canvas canvas(300, 60, 1);
        canvas.draw(root.get());
        return inkOf(canvas, kWhite).rows();
    };
    const int regular = rows(attributes({}).get());
    const int large =
        rows(attributes({{NSFontAttributeName(), UIFont::systemFontOfSize(34)}}).get());
    EXPECT_GT(large, regular * 3 / 2);
}

// Alignment as for plain text: centred attributed text has its ink's
// centre in the middle.
TEST(AttributedTextDrawing, FollowsTheLabelsAlignment) {
    Ref<UIView> root = box(CGRectMake(0, 0, 200, 30), kWhite);
    Ref<UIView> label = addAttributed(root.get(), UILabel::class_(), CGRectMake(0, 0, 200, 30),
                                      NSAttributedString::make("Hi"_ns).get(), kBlack);
    send<void>(label.get(), NYX_SEL("setTextAlignment:"), NSTextAlignmentCenter);
    Canvas canvas(200, 30, 1);
    canvas.draw(root.get());
    const double centre = inkOf(canvas, kWhite).horizontalCentre();
    EXPECT_GE(centre, 95);
    EXPECT_LE(centre, 105);
}

// --- Attributed text into a Core Graphics context ----------------------------

// An RGBA bitmap context of width x height points at scale 2, white, with
// UIKit's top-left, y-down user space.
class Bitmap {
public:
    Bitmap(int width, int height)
        : ctx_(CGBitmapContextCreate(
              nullptr, static_cast<size_t>(width * 2), static_cast<size_t>(height * 2), 8, 0,
              CGColorSpaceCreateDeviceRGB().get(), kCGImageAlphaPremultipliedLast)) {
        CGContextTranslateCTM(ctx_.get(), 0, height * 2);
        CGContextScaleCTM(ctx_.get(), 2, -2);
        CGContextSetRGBFillColor(ctx_.get(), 1, 1, 1, 1);
        CGContextFillRect(ctx_.get(), CGRectMake(0, 0, width, height));
    }

    CGContextRef context() const { return ctx_.get(); }
    int width() const { return static_cast<int>(CGBitmapContextGetWidth(ctx_.get())); }
    int height() const { return static_cast<int>(CGBitmapContextGetHeight(ctx_.get())); }
    // Opaque pixels, so premultiplied components are the colour's own.
    Pixel pixel(int x, int y) const {
        const auto* row = static_cast<const uint8_t*>(CGBitmapContextGetData(ctx_.get())) +
                          static_cast<size_t>(y) * CGBitmapContextGetBytesPerRow(ctx_.get());
        const uint8_t* p = row + 4 * x;
        return Pixel{p[3], p[0], p[1], p[2]};
    }

private:
    Ref<CGContext> ctx_;
};

// Red "MMMM" and uncoloured "MMMM" in (10, 5, 100, 30): the ink lies inside
// the rectangle, the red left of the black, in NSAttributedString's default
// 12-point font.
TEST(AttributedStringInContext, DrawsTheRunsInsideTheRectangle) {
    Bitmap bitmap(120, 40);
    UIDrawAttributedString(
        twoRuns(attributes({{NSForegroundColorAttributeName(), colour(kRed)}}).get(),
                attributes({}).get())
            .get(),
        bitmap.context(), CGRectMake(10, 5, 100, 30));
    const Ink all = inkWhere(bitmap, [](const Pixel& p) { return p != kWhite; });
    const Ink red = inkLeaningTo(bitmap, 'r');
    const Ink black = inkWhere(bitmap, [](const Pixel& p) {
        return leansTo(p) == 0 && p.r == p.g && p.g == p.b && p.r < 250;
    });
    ASSERT_GT(red.pixels, 50);
    ASSERT_GT(black.pixels, 50);
    EXPECT_GE(all.left, 20);
    EXPECT_GE(all.top, 10);
    EXPECT_LT(all.right, 220);
    EXPECT_LT(all.bottom, 70);
    EXPECT_LT(red.right, black.left);
    EXPECT_EQ(red.darkest, kRed);
    EXPECT_EQ(black.darkest, kBlack);
    // 12-point capitals are about 9 points high: 18 rows at scale 2.
    EXPECT_GT(all.rows(), 14);
    EXPECT_LT(all.rows(), 23);
}

// Core Text's colour key colours a run where UIKit's is missing; UIKit's
// wins where both are.
TEST(AttributedStringInContext, TakesCoreTextsColourWhereUIKitsIsMissing) {
    Bitmap bitmap(120, 40);
    UIDrawAttributedString(
        twoRuns(attributes({{kCTForegroundColorAttributeName(), colour(kBlue)}}).get(),
                attributes({{kCTForegroundColorAttributeName(), colour(kBlue)},
                            {NSForegroundColorAttributeName(), colour(kRed)}})
                    .get())
            .get(),
        bitmap.context(), CGRectMake(0, 0, 120, 40));
    const Ink blue = inkLeaningTo(bitmap, 'b');
    const Ink red = inkLeaningTo(bitmap, 'r');
    ASSERT_GT(blue.pixels, 50);
    ASSERT_GT(red.pixels, 50);
    EXPECT_LT(blue.right, red.left);
}

// Lines that do not fit the rectangle's height are left out and the ink is
// cut to it.
TEST(AttributedStringInContext, KeepsTheInkInsideASmallRectangle) {
    Bitmap bitmap(120, 60);
    UIDrawAttributedString(NSAttributedString::make(NSString::make(kLongText).get()).get(),
                           bitmap.context(), CGRectMake(10, 10, 60, 20));
    const Ink all = inkWhere(bitmap, [](const Pixel& p) { return p != kWhite; });
    ASSERT_GT(all.pixels, 0);
    EXPECT_GE(all.left, 20);
    EXPECT_GE(all.top, 20);
    EXPECT_LT(all.right, 140);
    EXPECT_LT(all.bottom, 60);
}

struct RefusedDrawCase {
    const char* name;
    bool text;
    CGRect rect;
};

class AttributedStringInContextRefused : public testing::TestWithParam<RefusedDrawCase> {};

TEST_P(AttributedStringInContextRefused, DrawsNothing) {
    Bitmap bitmap(40, 20);
    Ref<NSAttributedString> text = NSAttributedString::make("MMMM"_ns);
    UIDrawAttributedString(GetParam().text ? text.get() : nullptr, bitmap.context(),
                           GetParam().rect);
    UIDrawAttributedString(text.get(), nullptr, CGRectMake(0, 0, 40, 20));
    EXPECT_EQ(inkWhere(bitmap, [](const Pixel& p) { return p != kWhite; }).pixels, 0);
}

constexpr CGFloat kNaN = std::numeric_limits<CGFloat>::quiet_NaN();
constexpr CGFloat kInfinity = std::numeric_limits<CGFloat>::infinity();

const RefusedDrawCase kRefusedDraws[] = {
    {"NilText", false, {{0, 0}, {40, 20}}},
    {"EmptyRectangle", true, {{0, 0}, {0, 20}}},
    {"NegativeHeight", true, {{0, 0}, {40, -20}}},
    {"NaNOrigin", true, {{kNaN, 0}, {40, 20}}},
    {"InfiniteWidth", true, {{0, 0}, {kInfinity, 20}}},
    {"HugeHeight", true, {{0, 0}, {40, 1e12}}},
};
INSTANTIATE_TEST_SUITE_P(Table, AttributedStringInContextRefused, testing::ValuesIn(kRefusedDraws),
                         caseName<RefusedDrawCase>);

TEST(AttributedStringInContext, DrawsAnEmptyStringAsNothing) {
    Bitmap bitmap(40, 20);
    UIDrawAttributedString(NSAttributedString::make(""_ns).get(), bitmap.context(),
                           CGRectMake(0, 0, 40, 20));
    EXPECT_EQ(inkWhere(bitmap, [](const Pixel& p) { return p != kWhite; }).pixels, 0);
}

} // namespace
