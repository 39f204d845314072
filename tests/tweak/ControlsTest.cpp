// The rows of containers and controls against UIKit's and Messenger's real
// views, with the add-on started through its real path and the built-in
// palette (the program's environment): the rounded-corner overlay, settings
// cells, section headers, the media tray's buttons, switches, the empty
// state of a list and the message toast. What a row set is read back through
// the class's own getters (none of them replaced) and, where it shows, as
// pixels drawn by UIKit's renderer.
#include "../support/CaseNames.h"
#include "../uikit/Canvas.h"
#include "../uikit/ImageFixtures.h"
#include "Scene.h"
#include "objc/Class.h"
#include "quartzcore/CAFilter.h"
#include "quartzcore/CALayer.h"
#include "uikit/UIApplication.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIFont.h"
#include "uikit/UISwitch.h"
#include "uikit/UITableViewCell.h"
#include "uikit/UITableViewHeaderFooterView.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

UIColor* bg() {
    return palette("bgColor");
}
UIColor* accent() {
    return palette("tintColor");
}

// An opaque colour as the pixel the renderer draws for it.
Pixel pixelOf(UIColor* color) {
    CGFloat r = 0, g = 0, b = 0, a = 0;
    EXPECT_TRUE(color->getRed(&r, &g, &b, &a));
    auto byte = [](CGFloat c) { return static_cast<uint8_t>(std::lround(c * 255)); };
    return {byte(a), byte(r), byte(g), byte(b)};
}

Ref<UIColor> rgb(int r, int g, int b) {
    return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1);
}

// A window of the screen's size, in which a pass lays views out.
Ref<UIWindow> makeWindow() {
    return makeView<UIWindow>(UIWindow::class_(), CGRectMake(0, 0, 375, 812));
}

// An opaque black image of `size` points at scale 1.
Ref<UIImage> blackImage(CGSize size) {
    const auto width = static_cast<size_t>(size.width), height = static_cast<size_t>(size.height);
    return uitest::imageOf(uitest::Grid(height, std::vector<uitest::Bytes>(width, uitest::kBlack)),
                           1);
}

// ----- FBRoundedCornerView ------------------------------------------------

Ref<UIColor> colorOf(UIView* view) {
    return send<Ref<UIColor>>(view, NYX_SEL("color"));
}

struct CornerCase {
    const char* name;
    Ref<UIColor> (*asked)();
};

const CornerCase kCorners[] = {
    {"Red", [] { return given(Given::Red); }},
    {"White", [] { return given(Given::White); }},
    {"Black", [] { return given(Given::Black); }},
    {"Clear", [] { return given(Given::Clear); }},
    {"Nil", [] { return given(Given::Nil); }},
    {"TheDarkerBackground", [] { return given(Given::Palette); }},
    {"TheBackgroundItself", [] { return Ref<UIColor>(palette("bgColor")); }},
};

class RoundedCorner : public testing::TestWithParam<CornerCase> {};

TEST_P(RoundedCorner, AnyColourAskedForBecomesTheBackground) {
    Ref<UIView> corners = makeNamedView("FBRoundedCornerView");
    ASSERT_TRUE(corners);
    send<void>(corners.get(), NYX_SEL("setColor:"), GetParam().asked().get());
    EXPECT_EQ(colorOf(corners.get()).get(), bg()) << hex(colorOf(corners.get()).get());
}

INSTANTIATE_TEST_SUITE_P(Table, RoundedCorner, testing::ValuesIn(kCorners), caseName<CornerCase>);

// The overlay paints its corners in its colour and leaves the middle clear:
// over a red picture the corner shows the background, the middle the red.
TEST(RoundedCornerDrawing, TheCornersShowTheBackground) {
    Ref<UIView> picture = makeView<UIView>(UIView::class_(), CGRectMake(0, 0, 40, 40));
    picture->setBackgroundColor(given(Given::Red).get());
    Ref<UIView> corners = makeNamedView("FBRoundedCornerView");
    corners->setFrame(CGRectMake(0, 0, 40, 40));
    send<void>(corners.get(), NYX_SEL("setColor:"), given(Given::White).get());
    picture->addSubview(corners.get());
    Canvas canvas(40, 40, 2);
    canvas.draw(picture.get());
    EXPECT_EQ(canvas.pixel(0, 0), pixelOf(bg()));
    EXPECT_EQ(canvas.pixel(79, 79), pixelOf(bg()));
    EXPECT_EQ(canvas.at(20, 20), (Pixel{255, 255, 0, 0}));
    EXPECT_EQ(canvas.at(20, 0.5), (Pixel{255, 255, 0, 0})) << "the edge between the corners";
}

// ----- MNSettingsCell -----------------------------------------------------

class SettingsCell : public testing::Test {
protected:
    void SetUp() override {
        cell_ = objc_cast<UITableViewCell>(makeNamedView("MNSettingsCell"));
        ASSERT_TRUE(cell_);
        cell_->setFrame(CGRectMake(0, 0, 375, 44));
        cell_->textLabel()->setText(NSString::make("Connect Instagram"));
    }
    UIImageView* icon() { return cell_->imageView().get(); }
    void layOut() {
        cell_->setNeedsLayout();
        cell_->layoutIfNeeded();
    }

    Ref<UITableViewCell> cell_;
};

TEST_F(SettingsCell, LaysItselfOutThenShowsItsIconAsATemplateInTheAccentColour) {
    Ref<UIImage> image = blackImage(CGSizeMake(24, 24));
    icon()->setImage(image.get());
    ASSERT_EQ(icon()->image()->renderingMode(), UIImageRenderingModeAutomatic);
    layOut();
    EXPECT_EQ(icon()->frame(), CGRectMake(16, 10, 24, 24)) << "UITableViewCell's layout ran";
    EXPECT_EQ(icon()->tintColor().get(), accent());
    Ref<UIImage> shown = icon()->image();
    EXPECT_EQ(shown->renderingMode(), UIImageRenderingModeAlwaysTemplate);
    EXPECT_EQ(shown->CGImage().get(), image->CGImage().get()) << "the same pixels";
    EXPECT_EQ(hex(cell_->backgroundColor().get()), hex(palette("darkerBgColor")))
        << "Messenger's own layout asked for its white again";
}

// The app sets a plain image and another tint between passes: each pass
// makes them the template and the accent again.
TEST_F(SettingsCell, EveryLayoutPassTreatsTheIconAgain) {
    for (int pass = 0; pass < 3; ++pass) {
        icon()->setImage(blackImage(CGSizeMake(24, 24)).get());
        icon()->setTintColor(given(Given::Red).get());
        layOut();
        EXPECT_EQ(icon()->tintColor().get(), accent()) << pass;
        EXPECT_EQ(icon()->image()->renderingMode(), UIImageRenderingModeAlwaysTemplate) << pass;
    }
}

TEST_F(SettingsCell, ACellWithoutAnImageGetsTheTintOnly) {
    layOut();
    EXPECT_EQ(icon()->tintColor().get(), accent());
    EXPECT_FALSE(icon()->image());
}

// The template goes through the image view's own replacement: a small icon
// there is tinted with the main text colour, and that setting comes last.
TEST_F(SettingsCell, ASmallIconEndsInTheImageViewsOwnRule) {
    icon()->setImage(blackImage(CGSizeMake(8, 8)).get());
    layOut();
    EXPECT_EQ(icon()->image()->renderingMode(), UIImageRenderingModeAlwaysTemplate);
    EXPECT_EQ(icon()->tintColor().get(), palette("mainTextColor"));
}

TEST(PlainCell, KeepsItsIcon) {
    Ref<UITableViewCell> cell = UITableViewCell::make(UITableViewCellStyleDefault, nullptr);
    cell->imageView()->setImage(blackImage(CGSizeMake(24, 24)).get());
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->imageView()->image()->renderingMode(), UIImageRenderingModeAutomatic);
    EXPECT_NE(cell->imageView()->tintColor().get(), accent());
}

// ----- Section headers ----------------------------------------------------

TEST(SectionHeader, TheContentViewPlacesItsLabelAndGetsTheBackgroundOnEveryPass) {
    Ref<UITableViewHeaderFooterView> header = UITableViewHeaderFooterView::make(nullptr);
    header->setFrame(CGRectMake(0, 0, 375, 36));
    header->textLabel()->setText(NSString::make("PROFILE"));
    Ref<UIView> content = header->contentView();
    ASSERT_FALSE(content->backgroundColor());
    for (int pass = 0; pass < 3; ++pass) {
        content->setBackgroundColor(given(Given::Red).get());
        ASSERT_EQ(hex(content->backgroundColor().get()), "#FF0000") << "the rule keeps red";
        content->setNeedsLayout();
        header->layoutIfNeeded();
        EXPECT_EQ(hex(content->backgroundColor().get()), hex(bg())) << pass;
        EXPECT_EQ(header->textLabel()->frame(), CGRectMake(16, 10, 343, 20))
            << "the content view's own layout ran";
    }
}

// ----- The media tray's buttons -------------------------------------------

struct ButtonCase {
    const char* name;
    const char* identifier; // nullptr: none
    bool inverted;
};

const ButtonCase kButtons[] = {
    {"EditButton", "media-tray-cell-edit-button", true},
    {"SendButton", "media-tray-cell-send-button", true},
    {"AnotherTrayButton", "media-tray-cell-delete-button", false},
    {"CapitalLetters", "Media-Tray-Cell-Send-Button", false},
    {"ATrailingSpace", "media-tray-cell-send-button ", false},
    {"APrefixOfOne", "media-tray-cell-send", false},
    {"Empty", "", false},
    {"NoIdentifier", nullptr, false},
};

// The names of the filters of the layer of the button's title.
std::vector<std::string> titleFilters(UIButton* button) {
    Ref<NSArray> filters = button->titleLabel()->layer()->filters();
    std::vector<std::string> names;
    for (const Ref<objc_object>& f :
         filters ? filters->elements() : std::vector<Ref<objc_object>>{}) {
        CAFilter* filter = objc_cast<CAFilter>(f.get());
        names.push_back(filter ? filter->name()->text() : "not a filter");
    }
    return names;
}

Ref<UIButton> trayButton(const char* identifier) {
    Ref<UIButton> button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(0, 0, 50, 30));
    if (identifier) {
        button->setAccessibilityIdentifier(NSString::make(identifier));
    }
    button->setTitle(NSString::make("Send"), UIControlStateNormal);
    return button;
}

class MediaTrayButton : public testing::TestWithParam<ButtonCase> {};

TEST_P(MediaTrayButton, EnteringAWindowInvertsTheTitleOfTheTwoTrayButtonsOnly) {
    const ButtonCase& c = GetParam();
    Ref<UIWindow> window = makeWindow();
    Ref<UIButton> button = trayButton(c.identifier);
    window->addSubview(button.get());
    EXPECT_EQ(titleFilters(button.get()),
              c.inverted ? std::vector<std::string>{"colorInvert"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, MediaTrayButton, testing::ValuesIn(kButtons), caseName<ButtonCase>);

// Whatever filters the title had are replaced, and the filter is set again
// on every move, leaving the window included.
TEST(MediaTrayButtonMoves, ReplaceTheTitlesFiltersEachTime) {
    Ref<UIWindow> window = makeWindow();
    Ref<UIButton> button = trayButton("media-tray-cell-send-button");
    Ref<CAFilter> blur = CAFilter::filterWithName(NSString::make("gaussianBlur").get());
    button->titleLabel()->layer()->setFilters(NSArray::make({blur}).get());
    window->addSubview(button.get());
    Ref<NSArray> first = button->titleLabel()->layer()->filters();
    EXPECT_EQ(titleFilters(button.get()), std::vector<std::string>{"colorInvert"});
    button->removeFromSuperview();
    Ref<NSArray> second = button->titleLabel()->layer()->filters();
    EXPECT_NE(second.get(), first.get()) << "set again when leaving the window";
    EXPECT_EQ(titleFilters(button.get()), std::vector<std::string>{"colorInvert"});
    window->addSubview(button.get());
    EXPECT_NE(button->titleLabel()->layer()->filters().get(), second.get());
}

// UIButton's own move runs first: the button asks to be laid out, and the
// next pass puts its title back over it.
TEST(MediaTrayButtonMoves, TheButtonsOwnMoveStillRuns) {
    Ref<UIWindow> window = makeWindow();
    Ref<UIButton> button = trayButton("media-tray-cell-send-button");
    button->layoutIfNeeded();
    button->titleLabel()->setFrame(CGRectZero);
    window->addSubview(button.get());
    UIApplicationRunLayoutPass();
    EXPECT_EQ(button->titleLabel()->frame(), CGRectMake(0, 0, 50, 30));
}

// The title's colour is the main text colour (the button label's own row);
// on the send button it is drawn inverted, so the darkest ink on a white
// pill is the main text colour's inverse, (2, 2, 2) for #FDFDFD. Any other
// button's light title stays light.
struct InkCase {
    const char* name;
    const char* identifier;
    int darkest; // the luminance of the darkest pixel, at most
    int atLeast;
};

const InkCase kInks[] = {
    {"SendButtonTitleIsInverted", "media-tray-cell-send-button", 3, 0},
    {"AnotherButtonsTitleIsNot", "media-tray-cell-delete-button", 255, 200},
};

class MediaTrayButtonDrawing : public testing::TestWithParam<InkCase> {};

TEST_P(MediaTrayButtonDrawing, ShowsTheTitleInvertedOnlyOnTheTrayButtons) {
    ASSERT_EQ(hex(palette("mainTextColor")), "#FDFDFD");
    const InkCase& c = GetParam();
    Ref<UIWindow> window = makeWindow();
    Ref<UIButton> button = trayButton(c.identifier);
    button->layer()->setBackgroundColor(rgb(255, 255, 255)->CGColor().get());
    button->titleLabel()->setFont(
        UIFont::fontWithName(NSString::make("Helvetica-Bold").get(), 17).get());
    button->setTitleColor(given(Given::Black).get(), UIControlStateNormal);
    window->addSubview(button.get());
    UIApplicationRunLayoutPass();
    Canvas canvas(50, 30, 2);
    canvas.draw(button.get());
    int darkest = 255;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            darkest = std::min(darkest, canvas.pixel(x, y).luminance());
        }
    }
    EXPECT_LE(darkest, c.darkest);
    EXPECT_GE(darkest, c.atLeast);
}

INSTANTIATE_TEST_SUITE_P(Table, MediaTrayButtonDrawing, testing::ValuesIn(kInks),
                         caseName<InkCase>);

// ----- Switches -----------------------------------------------------------

// The app sets its own on colour before the first pass and again between
// passes; after each pass that lays the switch out it shows the accent.
TEST(Switch, ShowsTheAccentAsItsOnColourAfterEveryLayoutPass) {
    Ref<UIWindow> window = makeWindow();
    Ref<UISwitch> toggle = makeView<UISwitch>(UISwitch::class_(), CGRectMake(10, 10, 51, 31));
    toggle->setOn(true);
    toggle->setOnTintColor(given(Given::Red).get());
    window->addSubview(toggle.get());
    UIApplicationRunLayoutPass();
    EXPECT_EQ(toggle->onTintColor().get(), accent());
    for (int pass = 0; pass < 3; ++pass) {
        Ref<UIColor> own = rgb(0, 0x84, 0xFF);
        toggle->setOnTintColor(own.get());
        EXPECT_EQ(toggle->onTintColor().get(), own.get()) << "until the next layout";
        toggle->setNeedsLayout();
        UIApplicationRunLayoutPass();
        EXPECT_EQ(toggle->onTintColor().get(), accent()) << pass;
    }
}

TEST(Switch, AnOnSwitchIsDrawnInTheAccent) {
    Ref<UISwitch> toggle = makeView<UISwitch>(UISwitch::class_(), CGRectMake(0, 0, 51, 31));
    toggle->setOn(true);
    toggle->setOnTintColor(given(Given::Red).get());
    toggle->layoutIfNeeded();
    Canvas canvas(51, 31, 2);
    canvas.draw(toggle.get());
    EXPECT_EQ(canvas.at(8, 15.5), pixelOf(accent()));
}

// ----- MNNullStateView ----------------------------------------------------

// The identity texts of every background a collection view of this test's
// class was asked for, in order.
std::vector<std::string>& askedBackgrounds() {
    static std::vector<std::string> asked;
    return asked;
}

void recordBackground(UIView* self, SEL cmd, UIColor* color) {
    askedBackgrounds().push_back(hex(color));
    sendSuper<void>(objc_getClass("NyxTestRecordingCollectionView"), self, cmd, color);
}

Ref<UICollectionView> recordingCollectionView() {
    Class cls = objc_getClass("NyxTestRecordingCollectionView");
    if (!cls) {
        cls = objc_allocateClassPair(UICollectionView::class_(), "NyxTestRecordingCollectionView");
        class_addMethod(cls, NYX_SEL("setBackgroundColor:"), &recordBackground);
        objc_registerClassPair(cls);
    }
    return makeView<UICollectionView>(cls, CGRectMake(0, 0, 375, 600));
}

Ref<UIView> nullStateFor(UICollectionView* list) {
    Class cls = objc_getClass("MNNullStateView");
    EXPECT_NE(cls, nullptr);
    Ref<NSObject> allocated = send<Ref<NSObject>>(cls, NYX_SEL("alloc"));
    return send<Ref<UIView>>(allocated.get(), NYX_SEL("initWithCollectionView:"), list);
}

TEST(NullState, TheListGetsTheBackgroundBeforeTheEmptyStatesOwnInitialiserSetsItsOwn) {
    Ref<UICollectionView> list = recordingCollectionView();
    askedBackgrounds().clear();
    Ref<UIView> empty = nullStateFor(list.get());
    EXPECT_EQ(askedBackgrounds(), (std::vector<std::string>{hex(bg()), "#FFFFFF"}))
        << "the add-on's request first, Messenger's white last";
    ASSERT_TRUE(empty);
    EXPECT_STREQ(class_getName(object_getClass(empty.get())), "MNNullStateView");
    EXPECT_EQ(empty->frame(), CGRectMake(0, 0, 375, 600)) << "Messenger's initialiser's result";
    EXPECT_EQ(empty->subviews()->count(), 2u);
}

TEST(NullState, WithoutACollectionViewTheEmptyStateIsStillMade) {
    Ref<UIView> empty = nullStateFor(nullptr);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->frame(), CGRectZero);
}

// ----- MNMessageToastViewConfiguration ------------------------------------

// Counts the configuration's own image being made, through a subclass.
int& ownImagesMade() {
    static int made = 0;
    return made;
}

Ref<UIImage> countedMake(NSObject* self, SEL cmd) {
    ++ownImagesMade();
    return sendSuper<Ref<UIImage>>(objc_getClass("NyxTestToastConfiguration"), self, cmd);
}

Ref<NSObject> toastConfiguration() {
    Class cls = objc_getClass("NyxTestToastConfiguration");
    if (!cls) {
        Class super = objc_getClass("MNMessageToastViewConfiguration");
        EXPECT_NE(super, nullptr);
        cls = objc_allocateClassPair(super, "NyxTestToastConfiguration");
        class_addMethod(cls, NYX_SEL("makeBackgroundImage"), &countedMake);
        objc_registerClassPair(cls);
    }
    return objc_new<NSObject>(cls);
}

Ref<UIImage> toastBackground(NSObject* configuration) {
    return send<Ref<UIImage>>(configuration, NYX_SEL("backgroundImage"));
}

TEST(Toast, TheBackgroundIs171By31PointsOfTheDarkerBackground) {
    Ref<NSObject> configuration = toastConfiguration();
    Ref<UIImage> image = toastBackground(configuration.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(171, 31));
    EXPECT_EQ(image->scale(), 2) << "the screen's";
    const uitest::Grid pixels = uitest::pixelsOf(image.get());
    ASSERT_EQ(pixels.size(), 62u);
    ASSERT_EQ(pixels[0].size(), 342u);
    const Pixel darker = pixelOf(palette("darkerBgColor"));
    const uitest::Bytes expected{darker.r, darker.g, darker.b, 255};
    for (const auto& row : pixels) {
        for (const uitest::Bytes& px : row) {
            ASSERT_EQ(px, expected);
        }
    }
}

TEST(Toast, EveryRequestMakesANewImageAndTheConfigurationsOwnIsNeverMade) {
    Ref<NSObject> configuration = toastConfiguration();
    ownImagesMade() = 0;
    Ref<UIImage> first = toastBackground(configuration.get());
    Ref<UIImage> second = toastBackground(configuration.get());
    Ref<UIImage> third = toastBackground(configuration.get());
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(second.get(), third.get());
    EXPECT_NE(first->CGImage().get(), second->CGImage().get());
    EXPECT_EQ(ownImagesMade(), 0);
    Ivar kept = class_getInstanceVariable(object_getClass(configuration.get()), "_backgroundImage");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(object_getIvar(configuration.get(), kept), nullptr);
}

} // namespace
