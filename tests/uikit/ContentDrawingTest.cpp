// Views that draw themselves: the renderer sends each view its class's
// drawing method, so a run-time class with an override of its own draws
// through it, a subclass without one draws as its superclass, a view with
// -drawRect: draws through that, and a replaced method decides what every
// view of its class draws. Expected pixels are worked out from the geometry
// each case sets up.
#include "../support/CaseNames.h"
#include "Canvas.h"
#include "ViewBoxes.h"
#include "objc/Class.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UITextField.h"
#include "uikit/UITextView.h"
#include "uikit/UIViewDrawing.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// A run-time subclass of `superclass` named `name`, made once per process;
// `configure` adds its methods before it is registered.
template <class Configure>
Class runTimeClass(Class superclass, const char* name, Configure configure) {
    if (Class existing = objc_getClass(name)) {
        return existing;
    }
    Class cls = objc_allocateClassPair(superclass, name);
    configure(cls);
    objc_registerClassPair(cls);
    return cls;
}

Class runTimeClass(Class superclass, const char* name) {
    return runTimeClass(superclass, name, [](Class) {});
}

// Every pixel of the canvas, row by row.
std::vector<Pixel> pixelsOf(const Canvas& canvas) {
    std::vector<Pixel> pixels;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            pixels.push_back(canvas.pixel(x, y));
        }
    }
    return pixels;
}

void fill(cairo_t* cr, CGRect r, const Pixel& p) {
    cairo_set_source_rgba(cr, p.r / 255.0, p.g / 255.0, p.b / 255.0, p.a / 255.0);
    cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_fill(cr);
}

// The pattern the test classes draw: a red square of 2 points at the
// bounds' top-left corner, a blue one at their bottom-right corner, and a
// white band just right of the bounds, which the renderer's clip must cut.
void drawCorners(UIView*, SEL, cairo_t* cr, CGRect bounds) {
    const CGFloat right = bounds.origin.x + bounds.size.width;
    const CGFloat bottom = bounds.origin.y + bounds.size.height;
    fill(cr, CGRectMake(bounds.origin.x, bounds.origin.y, 2, 2), kRed);
    fill(cr, CGRectMake(right - 2, bottom - 2, 2, 2), kBlue);
    fill(cr, CGRectMake(right, bounds.origin.y, 4, bounds.size.height), kWhite);
}

// A label subclass that draws its label's content, then the corners over it.
void drawTextThenCorners(UIView* self, SEL cmd, cairo_t* cr, CGRect bounds) {
    sendSuper<void>(objc_getClass("CornersOverTextLabel"), self, cmd, cr, bounds);
    drawCorners(self, cmd, cr, bounds);
}

Class cornersViewClass() {
    return runTimeClass(UIView::class_(), "CornersView", [](Class cls) {
        class_addMethod(cls, UIViewDrawContentSelector(), &drawCorners);
    });
}

class SelfDrawing : public testing::TestWithParam<double> {
protected:
    double scale() const { return GetParam(); }
};

// The override runs in the view's own space, the bounds origin at the
// frame's top-left, over the background, under the subviews, cut to the
// bounds.
TEST_P(SelfDrawing, ARunTimeClassDrawsThroughItsOwnOverride) {
    Ref<UIView> root = box(CGRectMake(0, 0, 20, 20), kBlack);
    Ref<UIView> view = makeView<UIView>(cornersViewClass(), CGRectMake(4, 4, 10, 8));
    view->setBounds(CGRectMake(3, 5, 10, 8)); // frame (4, 4) to (14, 12)
    view->setBackgroundColor(colour(kGreen).get());
    root->addSubview(view.get());
    Ref<UIView> over = box(CGRectMake(4, 5, 1, 1), kWhite); // on the red square's right half
    view->addSubview(over.get());
    Canvas canvas(20, 20, scale());
    canvas.draw(root.get());
    EXPECT_EQ(canvas.at(4.5, 4.5), kRed);
    EXPECT_EQ(canvas.at(5.5, 5.5), kRed);
    EXPECT_EQ(canvas.at(5.5, 4.5), kWhite) << "the subview is drawn over the content";
    EXPECT_EQ(canvas.at(13.5, 11.5), kBlue);
    EXPECT_EQ(canvas.at(12.5, 10.5), kBlue);
    EXPECT_EQ(canvas.at(9, 8), kGreen) << "the background shows where nothing is drawn";
    EXPECT_EQ(canvas.at(15, 8), kBlack) << "what is drawn outside the bounds is cut";
    EXPECT_EQ(canvas.at(3.5, 3.5), kBlack);
}

// The rectangles the test classes' -drawRect: was sent, in order.
std::vector<CGRect>& drawnRects() {
    static std::vector<CGRect> rects;
    return rects;
}

// Fills 3 x 2 points at the rectangle's top-left corner in red.
void recordAndFillCorner(UIView*, SEL, CGRect rect) {
    drawnRects().push_back(rect);
    CGContextRef ctx = UIGraphicsGetCurrentContext();
    ASSERT_NE(ctx, nullptr);
    CGContextSetFillColorWithColor(ctx, colour(kRed)->CGColor());
    CGContextFillRect(ctx, CGRectMake(rect.origin.x, rect.origin.y, 3, 2));
}

Class drawRectClass(Class superclass, const char* name) {
    return runTimeClass(superclass, name, [](Class c) {
        class_addMethod(c, NYX_SEL("drawRect:"), &recordAndFillCorner);
    });
}

// -drawRect: is sent once with the bounds while an image context is
// current, set up in the view's own space.
TEST_P(SelfDrawing, AViewWithDrawRectDrawsThroughIt) {
    drawnRects().clear();
    Ref<UIView> root = box(CGRectMake(0, 0, 20, 20), kBlack);
    Ref<UIView> view = makeView<UIView>(drawRectClass(UIView::class_(), "CornerDrawRectView"),
                                        CGRectMake(5, 6, 10, 8));
    view->setBounds(CGRectMake(-2, 4, 10, 8));
    root->addSubview(view.get());
    Canvas canvas(20, 20, scale());
    canvas.draw(root.get());
    ASSERT_EQ(drawnRects().size(), 1U);
    EXPECT_TRUE(CGRectEqualToRect(drawnRects()[0], CGRectMake(-2, 4, 10, 8)));
    EXPECT_EQ(canvas.at(5.5, 6.5), kRed);
    EXPECT_EQ(canvas.at(7.5, 7.5), kRed);
    EXPECT_EQ(canvas.at(8.5, 6.5), kBlack);
    EXPECT_EQ(canvas.at(5.5, 8.5), kBlack);
}

// An image view draws its image; its subclass's -drawRect: is not sent.
TEST_P(SelfDrawing, AnImageViewSubclassDrawsItsImageAndNotItsDrawRect) {
    drawnRects().clear();
    Ref<UIView> root = box(CGRectMake(0, 0, 20, 20), kBlack);
    Ref<UIImageView> view = makeView<UIImageView>(
        drawRectClass(UIImageView::class_(), "DrawRectImageView"), CGRectMake(2, 2, 10, 10));
    view->setImage(fourColours().get());
    root->addSubview(view.get());
    Canvas canvas(20, 20, scale());
    canvas.draw(root.get());
    EXPECT_TRUE(drawnRects().empty());
    EXPECT_EQ(canvas.at(2.5, 2.5), kRed);
    EXPECT_EQ(canvas.at(11.5, 11.5), kWhite);
    EXPECT_EQ(canvas.at(12.5, 12.5), kBlack);
}

// Replacing a class's drawing method changes what every view of the class
// and of its subclasses draws: the renderer reaches it by message.
TEST_P(SelfDrawing, AReplacedDrawingMethodDecidesWhatItsClassDraws) {
    Class subclass = runTimeClass(UITextField::class_(), "PlainSubclassField");
    Ref<UIView> root = box(CGRectMake(0, 0, 20, 20), kWhite);
    Ref<UIView> field = makeView<UIView>(UITextField::class_(), CGRectMake(0, 0, 10, 10));
    root->addSubview(field.get());
    Ref<UIView> sub = makeView<UIView>(subclass, CGRectMake(10, 10, 10, 10));
    root->addSubview(sub.get());
    Method method = class_getOwnMethod(UITextField::class_(), UIViewDrawContentSelector());
    ASSERT_NE(method, nullptr);
    const IMP own = method_setImplementation(method, reinterpret_cast<IMP>(&drawCorners));
    Canvas canvas(20, 20, scale());
    canvas.draw(root.get());
    method_setImplementation(method, own);
    EXPECT_EQ(canvas.at(0.5, 0.5), kRed);
    EXPECT_EQ(canvas.at(9.5, 9.5), kBlue);
    EXPECT_EQ(canvas.at(10.5, 10.5), kRed);
    EXPECT_EQ(canvas.at(19.5, 19.5), kBlue);
}

INSTANTIATE_TEST_SUITE_P(Scales, SelfDrawing, testing::Values(1.0, 2.0), scaleName);

// --- Overrides in label subclasses ------------------------------------------

// A label subclass's override draws instead of the text, or over it when it
// sends super.
struct LabelOverrideCase {
    const char* name;
    const char* className;
    UIViewContentDrawing draw;
    bool textShows;
};

const LabelOverrideCase kLabelOverrides[] = {
    {"ReplacesTheText", "CornersLabel", &drawCorners, false},
    {"SendingSuperDrawsOverTheText", "CornersOverTextLabel", &drawTextThenCorners, true},
};

class LabelOverride : public testing::TestWithParam<LabelOverrideCase> {};

TEST_P(LabelOverride, DrawsTheOverridesPattern) {
    const LabelOverrideCase& c = GetParam();
    Class cls = runTimeClass(UILabel::class_(), c.className, [&](Class sub) {
        class_addMethod(sub, UIViewDrawContentSelector(), c.draw);
    });
    Canvas canvas(40, 20, 2);
    Ref<UIView> root = box(CGRectMake(0, 0, 40, 20), kWhite);
    Ref<UILabel> label = makeView<UILabel>(cls, CGRectMake(0, 0, 40, 20));
    label->setText(NSString::make("MMMM").get());
    root->addSubview(label.get());
    canvas.draw(root.get());
    EXPECT_EQ(canvas.at(0.5, 0.5), kRed);
    EXPECT_EQ(canvas.at(39.5, 19.5), kBlue);
    const std::vector<Pixel> pixels = pixelsOf(canvas);
    const bool text = std::any_of(pixels.begin(), pixels.end(), [](const Pixel& p) {
        return p != kWhite && p != kRed && p != kBlue;
    });
    EXPECT_EQ(text, c.textShows);
}

INSTANTIATE_TEST_SUITE_P(Table, LabelOverride, testing::ValuesIn(kLabelOverrides),
                         caseName<LabelOverrideCase>);

// --- A subclass without an override draws as its class ----------------------

struct InheritedCase {
    const char* name;
    Class (*cls)();
    const char* subclassName;
    void (*fillIn)(UIView*);
};

void setText(UIView* view) {
    send<void>(view, NYX_SEL("setText:"), NSString::make("Mmm, fine").get());
}

void setImage(UIView* view) {
    static_cast<UIImageView*>(view)->setImage(fourColours().get());
}

const InheritedCase kInherited[] = {
    {"Label", &UILabel::class_, "PlainSubclassLabel", &setText},
    {"TextField", &UITextField::class_, "PlainSubclassTextField", &setText},
    {"TextView", &UITextView::class_, "PlainSubclassTextView", &setText},
    {"ImageView", &UIImageView::class_, "PlainSubclassImageView", &setImage},
};

class InheritedDrawing : public testing::TestWithParam<InheritedCase> {
protected:
    // The class's view, filled in, drawn alone on white at scale 2.
    static std::vector<Pixel> drawn(Class cls) {
        Ref<UIView> root = box(CGRectMake(0, 0, 60, 30), kWhite);
        Ref<UIView> view = makeView<UIView>(cls, CGRectMake(3, 2, 54, 26));
        GetParam().fillIn(view.get());
        root->addSubview(view.get());
        Canvas canvas(60, 30, 2);
        canvas.draw(root.get());
        return pixelsOf(canvas);
    }
};

TEST_P(InheritedDrawing, IsPixelForPixelTheClasssOwn) {
    const Class cls = GetParam().cls();
    const std::vector<Pixel> own = drawn(cls);
    const std::vector<Pixel> inherited = drawn(runTimeClass(cls, GetParam().subclassName));
    EXPECT_TRUE(std::any_of(own.begin(), own.end(), [](const Pixel& p) { return p != kWhite; }))
        << "the class draws content of its own";
    EXPECT_TRUE(own == inherited);
}

INSTANTIATE_TEST_SUITE_P(Table, InheritedDrawing, testing::ValuesIn(kInherited),
                         caseName<InheritedCase>);

} // namespace
