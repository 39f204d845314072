// Texts measured on the pixels beneath them: the renderer's report of what
// it drew and where, the screen drawn without the text's ink, and the
// audit's judgement of each text on what lies beneath its glyphs: a
// parent's background, a half-transparent bar over a picture, a run
// background, a view that covers the text. Expected colours are worked out
// from the views' own colours.
#include "../uikit/Canvas.h"
#include "../uikit/ViewBoxes.h"
#include "audit/Measure.h"
#include "foundation/NSMutableAttributedString.h"
#include "objc/Class.h"
#include "quartzcore/CAFilter.h"
#include "quartzcore/CALayer.h"
#include "uikit/NSAttributedStringKeys.h"
#include "uikit/UILabel.h"
#include "uikit/UITextDrawing.h"
#include "uikit/UITextRecording.h"

#include <gtest/gtest.h>

namespace {

using contrast::hexOf;
using contrast::Rgb;

constexpr double kScale = 2;
constexpr int kWidth = 120;
constexpr int kHeight = 40;

Rgb rgbOf(const Pixel& p) {
    return {p.r / 255.0, p.g / 255.0, p.b / 255.0};
}

Ref<UILabel> addLabel(UIView* parent, CGRect frame, const Pixel& ink, const char* text) {
    Ref<UILabel> label = makeView<UILabel>(UILabel::class_(), frame);
    label->setText(NSString::make(text));
    label->setTextColor(colour(ink).get());
    parent->addSubview(label.get());
    return label;
}

// The tree drawn twice, with and without the text's ink, and the runs the
// second drawing recorded, turned into the report the audit reads.
struct Drawn {
    Canvas shown{kWidth, kHeight, kScale};
    Canvas bare{kWidth, kHeight, kScale};
    std::vector<UITextRun> runs;
    audit::TextReport report;

    explicit Drawn(UIView* root) {
        shown.draw(root);
        const UITextRecorder recorder(UITextRecorder::Ink::Hidden);
        bare.draw(root);
        runs = recorder.runs();
        report.width = shown.width();
        report.height = shown.height();
        for (const UITextRun& run : runs) {
            audit::TextReading r;
            r.viewClass = run.viewClass;
            r.text = run.text;
            r.x = run.frame.origin.x, r.y = run.frame.origin.y;
            r.width = run.frame.size.width, r.height = run.frame.size.height;
            r.colour = {{run.red, run.green, run.blue}, run.alpha * run.opacity};
            report.texts.push_back(r);
        }
    }
    std::vector<audit::MeasuredText> measured() {
        audit::MeasuredTexts m = audit::measureTexts(report, cairo_get_target(shown.context()),
                                                     cairo_get_target(bare.context()));
        EXPECT_EQ(m.error, "");
        return m.texts;
    }
};

const Pixel kNavy{255, 0x20, 0x40, 0x80};
const Pixel kLightGrey{255, 0xE0, 0xE0, 0xE0};

TEST(MeasuredTextTest, ALabelIsJudgedOnTheBackgroundItsParentPaints) {
    Ref<UIView> root = box(CGRectMake(0, 0, kWidth, kHeight), kWhite);
    Ref<UIView> parent = addBox(root.get(), CGRectMake(0, 0, kWidth, kHeight), kNavy);
    addLabel(parent.get(), CGRectMake(10, 10, 100, 20), kLightGrey, "Readable");
    Drawn drawn(root.get());

    ASSERT_EQ(drawn.runs.size(), 1U);
    const UITextRun& run = drawn.runs[0];
    EXPECT_EQ(run.viewClass, "UILabel");
    EXPECT_EQ(run.text, "Readable");
    // The ink lies inside the label's frame, in the canvas's pixels.
    EXPECT_GE(run.frame.origin.x, 10 * kScale);
    EXPECT_GE(run.frame.origin.y, 10 * kScale);
    EXPECT_LE(run.frame.origin.x + run.frame.size.width, 110 * kScale);
    EXPECT_LE(run.frame.origin.y + run.frame.size.height, 30 * kScale);
    EXPECT_GT(run.frame.size.width, 20 * kScale);

    const std::vector<audit::MeasuredText> measured = drawn.measured();
    ASSERT_EQ(measured.size(), 1U);
    const audit::MeasuredText& m = measured[0];
    EXPECT_TRUE(m.visible);
    EXPECT_GT(m.glyphPixels, 50U);
    EXPECT_EQ(hexOf(m.judgement.surface), "#204080");
    EXPECT_EQ(hexOf(m.judgement.text), "#E0E0E0");
    EXPECT_DOUBLE_EQ(m.judgement.ratio, contrast::contrastRatio(rgbOf(kLightGrey), rgbOf(kNavy)));
}

TEST(MeasuredTextTest, ALabelOnAHalfTransparentBarIsJudgedOnWhatShowsThrough) {
    // White text on a bar of white at half alpha over a black picture: the
    // label's and the bar's own colours say white on white; a person sees
    // white on mid grey.
    Ref<UIView> root = box(CGRectMake(0, 0, kWidth, kHeight), kBlack);
    Ref<UIView> bar = makeView<UIView>(UIView::class_(), CGRectMake(0, 0, kWidth, kHeight));
    bar->setBackgroundColor(UIColor::colorWithRed(1, 1, 1, 0.5).get());
    root->addSubview(bar.get());
    addLabel(bar.get(), CGRectMake(10, 10, 100, 20), kWhite, "On a bar");
    Drawn drawn(root.get());

    ASSERT_EQ(drawn.runs.size(), 1U);
    const std::vector<audit::MeasuredText> measured = drawn.measured();
    ASSERT_EQ(measured.size(), 1U);
    const Rgb surface = measured[0].judgement.surface;
    EXPECT_NEAR(surface.red * 255, 127.5, 1);
    EXPECT_NEAR(surface.green * 255, 127.5, 1);
    EXPECT_NEAR(measured[0].judgement.ratio, contrast::contrastRatio(Rgb::white(), surface), 1e-9);
    EXPECT_LT(measured[0].judgement.ratio, 4.5);
}

TEST(MeasuredTextTest, AFadedViewsTextIsJudgedAtItsOpacity) {
    // Black text in a view at half alpha over white: a person sees mid grey.
    Ref<UIView> root = box(CGRectMake(0, 0, kWidth, kHeight), kWhite);
    Ref<UIView> faded = makeView<UIView>(UIView::class_(), CGRectMake(0, 0, kWidth, kHeight));
    faded->setAlpha(0.5);
    root->addSubview(faded.get());
    addLabel(faded.get(), CGRectMake(10, 10, 100, 20), kBlack, "Faded");
    Drawn drawn(root.get());

    ASSERT_EQ(drawn.runs.size(), 1U);
    EXPECT_DOUBLE_EQ(drawn.runs[0].opacity, 0.5);
    const std::vector<audit::MeasuredText> measured = drawn.measured();
    ASSERT_EQ(measured.size(), 1U);
    EXPECT_EQ(hexOf(measured[0].judgement.surface), "#FFFFFF");
    EXPECT_EQ(hexOf(measured[0].judgement.text), "#808080");
}

TEST(MeasuredTextTest, TextUnderAnInvertingLayerIsJudgedInTheColourItShows) {
    // Near-white text in a label whose layer inverts its colours, as the
    // add-on's media tray buttons have it, on a white pill: it shows near
    // black.
    Ref<UIView> root = box(CGRectMake(0, 0, kWidth, kHeight), kWhite);
    Ref<UILabel> label =
        addLabel(root.get(), CGRectMake(10, 10, 100, 20), Pixel{255, 0xFD, 0xFD, 0xFD}, "Edit");
    label->layer()->setFilters(
        NSArray::make({CAFilter::filterWithName(NSString::make("colorInvert").get())}).get());
    Drawn drawn(root.get());

    const std::vector<audit::MeasuredText> measured = drawn.measured();
    ASSERT_EQ(measured.size(), 1U);
    EXPECT_EQ(hexOf(measured[0].judgement.text), "#020202");
    EXPECT_EQ(hexOf(measured[0].judgement.surface), "#FFFFFF");
    EXPECT_GT(measured[0].judgement.ratio, 19);
}

TEST(MeasuredTextTest, TextCutByItsViewsBoundsIsFramedOnlyWhereItShows) {
    // Too long for one line of the label: what runs past its bounds is cut
    // away by the clip, and so is left out of the frames.
    Ref<UIView> root = box(CGRectMake(0, 0, kWidth, kHeight), kWhite);
    addLabel(root.get(), CGRectMake(10, 10, 40, 20), kBlack, "Much too long for this label");
    Drawn drawn(root.get());

    ASSERT_FALSE(drawn.runs.empty());
    for (const UITextRun& run : drawn.runs) {
        EXPECT_GE(run.frame.origin.x, 10 * kScale) << run.text;
        EXPECT_GE(run.frame.origin.y, 10 * kScale) << run.text;
        EXPECT_LE(run.frame.origin.x + run.frame.size.width, 50 * kScale) << run.text;
        EXPECT_LE(run.frame.origin.y + run.frame.size.height, 30 * kScale) << run.text;
    }
}

TEST(MeasuredTextTest, ACoveredLabelIsNotJudged) {
    Ref<UIView> root = box(CGRectMake(0, 0, kWidth, kHeight), kWhite);
    addLabel(root.get(), CGRectMake(10, 10, 100, 20), kLightGrey, "Covered");
    addBox(root.get(), CGRectMake(0, 0, kWidth, kHeight), kBlack);
    Drawn drawn(root.get());

    ASSERT_EQ(drawn.runs.size(), 1U);
    const std::vector<audit::MeasuredText> measured = drawn.measured();
    ASSERT_EQ(measured.size(), 1U);
    EXPECT_FALSE(measured[0].visible);
}

TEST(MeasuredTextTest, ATextInTheColourOfItsSurfaceIsJudgedAndFails) {
    Ref<UIView> root = box(CGRectMake(0, 0, kWidth, kHeight), kNavy);
    addLabel(root.get(), CGRectMake(10, 10, 100, 20), kNavy, "Invisible");
    Drawn drawn(root.get());

    const std::vector<audit::MeasuredText> measured = drawn.measured();
    ASSERT_EQ(measured.size(), 1U);
    EXPECT_TRUE(measured[0].visible);
    EXPECT_DOUBLE_EQ(measured[0].judgement.ratio, 1);
}

TEST(MeasuredTextTest, HiddenInkKeepsARunsBackground) {
    Ref<UIView> root = box(CGRectMake(0, 0, kWidth, kHeight), kWhite);
    Ref<UILabel> label = makeView<UILabel>(UILabel::class_(), CGRectMake(10, 10, 100, 20));
    Ref<NSMutableAttributedString> text =
        NSMutableAttributedString::make(NSString::make("Marked"), nullptr);
    text->addAttribute(NSForegroundColorAttributeName(), colour(kWhite).get(),
                       NSMakeRange(0, text->length()));
    text->addAttribute(NSBackgroundColorAttributeName(), colour(kNavy).get(),
                       NSMakeRange(0, text->length()));
    label->setAttributedText(text.get());
    root->addSubview(label.get());
    Drawn drawn(root.get());

    const std::vector<audit::MeasuredText> measured = drawn.measured();
    ASSERT_EQ(measured.size(), 1U);
    EXPECT_EQ(hexOf(measured[0].judgement.surface), "#204080");
    EXPECT_EQ(hexOf(measured[0].judgement.text), "#FFFFFF");
}

// -drawRect: of a view that draws attributed text, as Messenger's rich text
// does: through an image context whose pixels are placed back on the canvas.
void drawRichText(UIView* self, SEL, CGRect bounds) {
    Ref<NSMutableAttributedString> text =
        NSMutableAttributedString::make(NSString::make("Rich text"), nullptr);
    text->addAttribute(NSForegroundColorAttributeName(), colour(kNavy).get(),
                       NSMakeRange(0, text->length()));
    (void)self;
    UIDrawAttributedString(text.get(), UIGraphicsGetCurrentContext(), bounds);
}

TEST(MeasuredTextTest, TextDrawnThroughAnImageContextIsFramedWhereItShows) {
    Class cls = objc_getClass("AuditRichTextView");
    if (!cls) {
        cls = objc_allocateClassPair(UIView::class_(), "AuditRichTextView");
        class_addMethod(cls, NYX_SEL("drawRect:"), &drawRichText);
        objc_registerClassPair(cls);
    }
    Ref<UIView> root = box(CGRectMake(0, 0, kWidth, kHeight), kWhite);
    Ref<UIView> rich = makeView<UIView>(cls, CGRectMake(40, 12, 70, 24));
    root->addSubview(rich.get());
    Drawn drawn(root.get());

    ASSERT_EQ(drawn.runs.size(), 1U);
    EXPECT_EQ(drawn.runs[0].viewClass, "AuditRichTextView");
    const CGRect f = drawn.runs[0].frame;
    EXPECT_GE(f.origin.x, 40 * kScale);
    EXPECT_GE(f.origin.y, 12 * kScale);
    EXPECT_LE(f.origin.x + f.size.width, 110 * kScale);
    const std::vector<audit::MeasuredText> measured = drawn.measured();
    ASSERT_EQ(measured.size(), 1U);
    EXPECT_GT(measured[0].glyphPixels, 50U);
    EXPECT_EQ(hexOf(measured[0].judgement.surface), "#FFFFFF");
    EXPECT_EQ(hexOf(measured[0].judgement.text), "#204080");
}

TEST(MeasuredTextTest, FramesCoveringThePictureManyTimesOverAreRefusedUnread) {
    Ref<UIView> root = box(CGRectMake(0, 0, kWidth, kHeight), kWhite);
    Drawn drawn(root.get());
    audit::TextReading everywhere;
    everywhere.x = -1e300; // frames beyond the picture are cut to it
    everywhere.y = 0;
    everywhere.width = 1e308;
    everywhere.height = 1e308;
    drawn.report.texts.assign(audit::kFramesPerPicture, everywhere);
    EXPECT_EQ(audit::measureTexts(drawn.report, cairo_get_target(drawn.shown.context()),
                                  cairo_get_target(drawn.bare.context()))
                  .error,
              "");
    drawn.report.texts.push_back(everywhere);
    const audit::MeasuredTexts refused =
        audit::measureTexts(drawn.report, cairo_get_target(drawn.shown.context()),
                            cairo_get_target(drawn.bare.context()));
    EXPECT_TRUE(refused.texts.empty());
    EXPECT_NE(refused.error.find("more than the 76800"), std::string::npos) << refused.error;
}

} // namespace
