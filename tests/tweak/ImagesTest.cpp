// The image rows against UIKit's and Messenger's real images, image views
// and card builder, with the add-on started through its real path and the
// built-in palette (the program's environment). Pixels are read back from
// the images the rows hand on, and icons are compared with the PNG files
// they came from, decoded apart from UIKit. UIImageView gets a recording
// -willMoveToWindow: of its own before the add-on starts, so that what the
// row hands its slot can be seen.
#include "../support/CaseNames.h"
#include "../uikit/ImageFixtures.h"
#include "Scene.h"
#include "coregraphics/CGPNG.h"
#include "host/messenger/MessengerColors.h"
#include "host/messenger/MessengerImages.h"
#include "tweakutils/UIImage+Color.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIImageView.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace uitest;
using testsupport::caseName;
using testsupport::PrintTo;

UIColor* mainText() {
    return palette("mainTextColor");
}

// An opaque colour as the RGBA bytes a bitmap holds for it.
Bytes bytesOf(UIColor* color) {
    CGFloat r = 0, g = 0, b = 0, a = 0;
    EXPECT_TRUE(color->getRed(&r, &g, &b, &a));
    auto byte = [](CGFloat c) { return static_cast<uint8_t>(std::lround(c * 255)); };
    return {byte(r), byte(g), byte(b), byte(a)};
}

// The pixel at the middle of an image; none for nil.
Bytes middleOf(UIImage* image) {
    if (!image) {
        ADD_FAILURE() << "no image";
        return {};
    }
    const Grid pixels = pixelsOf(image);
    return pixels[pixels.size() / 2][pixels.front().size() / 2];
}

// What an image view shows: its content drawn into a bitmap of its bounds
// at scale 1, as the screen would.
Grid drawn(UIImageView* view) {
    UIGraphicsBeginImageContextWithOptions(view->bounds().size, false, 1);
    UIImageViewDrawContent(view, UIGraphicsGetCurrentContext());
    Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return pixelsOf(image.get());
}

// ----- Named icons --------------------------------------------------------

// A bundle of the test's own on the device, each icon a black square of
// 3 × 3 pixels at 3x only: loaded untouched it is one point at scale 3,
// black; tinted it is one point at the screen's scale (2), in the tint.
const char* const kTestBundle = "/var/tmp/NyxTestIcons.bundle";

const char* const kTestIcons[] = {"M4ConnectInstagram", "privacyCheckIcon", "privacyUncheckIcon",
                                  "PrivacyCheckIcon",   "privacycheckicon", "m4ConnectInstagram",
                                  "privacyCheckIcon2",  "composerCamera"};

const Grid kBlackSquare(3, std::vector<Bytes>(3, kBlack));

NSBundle* testBundle() {
    static const Ref<NSBundle> bundle = [] {
        const std::string folder = device::root() + kTestBundle;
        std::filesystem::create_directories(folder);
        Ref<NSData> png = CGImageCopyPNGData(cgImageOf(kBlackSquare).get());
        for (const char* name : kTestIcons) {
            std::ofstream(folder + "/" + name + "@3x.png", std::ios::binary)
                .write(reinterpret_cast<const char*>(png->contents().data()),
                       static_cast<std::streamsize>(png->contents().size()));
        }
        return NSBundle::bundleWithPath(NSString::make(kTestBundle));
    }();
    return bundle.get();
}

Ref<UIImage> loadFromTestBundle(const char* name) {
    return UIImage::imageNamed(NSString::make(name).get(), testBundle(), nullptr);
}

struct NamedCase {
    const char* name;
    const char* icon;
    bool tinted;
};

const NamedCase kNamed[] = {
    {"ConnectInstagram", "M4ConnectInstagram", true},
    {"PrivacyCheck", "privacyCheckIcon", true},
    {"PrivacyUncheck", "privacyUncheckIcon", true},
    {"UpperCaseFirstLetter", "PrivacyCheckIcon", false},
    {"AllLowerCase", "privacycheckicon", false},
    {"LowerCaseFirstLetter", "m4ConnectInstagram", false},
    {"ANameThatBeginsLikeOne", "privacyCheckIcon2", false},
    {"AnotherIcon", "composerCamera", false},
};

class NamedIcon : public testing::TestWithParam<NamedCase> {};

TEST_P(NamedIcon, IsTintedWithTheMainTextColourOnlyForTheThreeNamesExactly) {
    const NamedCase& c = GetParam();
    Ref<UIImage> image = loadFromTestBundle(c.icon);
    ASSERT_TRUE(image) << "the bundle, as given, has the icon";
    EXPECT_EQ(image->size(), CGSizeMake(1, 1));
    if (c.tinted) {
        EXPECT_EQ(image->scale(), 2);
        EXPECT_EQ(pixelsOf(image.get()), Grid(2, std::vector<Bytes>(2, bytesOf(mainText()))));
    } else {
        EXPECT_EQ(image->scale(), 3);
        EXPECT_EQ(pixelsOf(image.get()), kBlackSquare);
    }
    EXPECT_EQ(image->renderingMode(), UIImageRenderingModeAutomatic);
}

INSTANTIATE_TEST_SUITE_P(Table, NamedIcon, testing::ValuesIn(kNamed), caseName<NamedCase>);

TEST(NamedIcons, AMissingNameIsNilAlsoForTheThreeNames) {
    // A bundle that exists: without one UIKit would look in the main bundle,
    // which has Messenger's icons.
    const char* folder = "/var/tmp/NyxNoIcons.bundle";
    std::filesystem::create_directories(device::root() + folder);
    Ref<NSBundle> empty = NSBundle::bundleWithPath(NSString::make(folder));
    ASSERT_TRUE(empty);
    for (const char* name : {"privacyCheckIcon", "M4ConnectInstagram", "noSuchIcon"}) {
        EXPECT_FALSE(UIImage::imageNamed(NSString::make(name).get(), empty.get(), nullptr)) << name;
    }
    EXPECT_FALSE(UIImage::imageNamed(nullptr, testBundle(), nullptr));
}

// Messenger's own icons, as the build drew them and the device holds them:
// each opaque pixel of the file is the main text colour once loaded, each
// transparent one stays transparent.
TEST(NamedIcons, MessengersDrawnIconsLoadAsTheirShapeInTheMainTextColour) {
    const Bytes light = bytesOf(mainText());
    for (const char* name : {"M4ConnectInstagram", "privacyCheckIcon", "privacyUncheckIcon"}) {
        SCOPED_TRACE(name);
        std::ifstream in(device::root() + messenger::kBundlePath + "/" + name + "@2x.png",
                         std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        Ref<CGImage> file =
            CGImageCreateWithPNGData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ASSERT_TRUE(file);
        Ref<UIImage> loaded = messenger::namedIcon(name);
        ASSERT_TRUE(loaded);
        const Grid original = pixelsOf(file.get()), tinted = pixelsOf(loaded.get());
        ASSERT_EQ(tinted.size(), original.size());
        size_t opaque = 0;
        for (size_t y = 0; y < original.size(); ++y) {
            for (size_t x = 0; x < original[y].size(); ++x) {
                if (original[y][x][3] == 0xFF) {
                    ++opaque;
                    ASSERT_EQ(tinted[y][x], light) << x << "," << y;
                } else if (original[y][x][3] == 0) {
                    ASSERT_EQ(tinted[y][x], kNone) << x << "," << y;
                }
            }
        }
        EXPECT_GT(opaque, 20u) << "the icon has a shape";
    }
}

// ----- Messenger's colouriser ---------------------------------------------

Ref<UIImage> colorize(UIImage* image, UIColor* color) {
    return send<Ref<UIImage>>(image, NYX_SEL("fb_imageColorizedWithColor:"), color);
}

TEST(Colorizing, AnyColourAskedForGivesTheShapeInTheMainTextColour) {
    const Grid icon{{kBlack, kNone, kRed}, {kNone, kBlue, kNone}};
    const Bytes light = bytesOf(mainText());
    for (const Ref<UIColor>& asked : {given(Given::Red), given(Given::White),
                                      Ref<UIColor>(palette("tintColor")), Ref<UIColor>()}) {
        SCOPED_TRACE(hex(asked.get()));
        Ref<UIImage> colorized = colorize(imageOf(icon, 2).get(), asked.get());
        ASSERT_TRUE(colorized);
        EXPECT_EQ(colorized->scale(), 2);
        EXPECT_EQ(pixelsOf(colorized.get()), (Grid{{light, kNone, light}, {kNone, light, kNone}}));
    }
}

// ----- Card images --------------------------------------------------------

Ref<NSObject> cardBuilder() {
    Class cls = objc_getClass("FBCardStretchableImageBuilder");
    EXPECT_NE(cls, nullptr);
    return objc_new<NSObject>(cls);
}

Ref<UIColor> insideColorOf(NSObject* builder) {
    return send<Ref<UIColor>>(builder, NYX_SEL("insideColor"));
}

struct CardCase {
    const char* name;
    unsigned rgb;
    double alpha;
    bool replaced;
};

const CardCase kCards[] = {
    {"LightGreen", 0xCDF1C3, 1, true},      {"LightGreenHalfTransparent", 0xCDF1C3, 0.5, true},
    {"LightGreenClear", 0xCDF1C3, 0, true}, {"RedOneOff", 0xCEF1C3, 1, false},
    {"GreenOneOff", 0xCDF0C3, 1, false},    {"BlueOneOff", 0xCDF1C4, 1, false},
    {"White", 0xFFFFFF, 1, false},
};

class CardImage : public testing::TestWithParam<CardCase> {};

TEST_P(CardImage, IsBuiltInTheAccentWhereTheInsideColourIsMessengersLightGreen) {
    const CardCase& c = GetParam();
    Ref<NSObject> builder = cardBuilder();
    Ref<UIColor> inside = messenger::rgb(c.rgb, c.alpha);
    send<void>(builder.get(), NYX_SEL("setInsideColor:"), inside.get());
    Ref<UIImage> card = send<Ref<UIImage>>(builder.get(), NYX_SEL("getResult"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isKindOfClass(_UIResizableImage::class_())) << "the builder's own image";
    UIColor* accent = palette("tintColor");
    if (c.replaced) {
        EXPECT_EQ(insideColorOf(builder.get()).get(), accent);
        EXPECT_EQ(middleOf(card.get()), bytesOf(accent));
    } else {
        EXPECT_EQ(insideColorOf(builder.get()).get(), inside.get());
        EXPECT_EQ(middleOf(card.get()), bytesOf(inside.get()));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CardImage, testing::ValuesIn(kCards), caseName<CardCase>);

TEST(CardImages, MessengersDefaultIsReplacedAndANilColourLeftAlone) {
    Ref<NSObject> builder = cardBuilder();
    EXPECT_EQ(hex(insideColorOf(builder.get()).get()), "#CDF1C3") << "Messenger's default";
    Ref<UIImage> card = send<Ref<UIImage>>(builder.get(), NYX_SEL("getResult"));
    EXPECT_EQ(middleOf(card.get()), bytesOf(palette("tintColor")));

    send<void>(builder.get(), NYX_SEL("setInsideColor:"), static_cast<UIColor*>(nullptr));
    card = send<Ref<UIImage>>(builder.get(), NYX_SEL("getResult"));
    ASSERT_TRUE(card) << "the builder still builds";
    EXPECT_FALSE(insideColorOf(builder.get()));
    EXPECT_EQ(middleOf(card.get()), kNone);
}

// ----- Small icons in image views ---------------------------------------

// An image of `width` × `height` points at `scale`, black throughout.
Ref<UIImage> blackImage(int width, int height, int scale) {
    return imageOf(Grid(height * scale, std::vector<Bytes>(width * scale, kBlack)), scale);
}

struct SmallCase {
    const char* name;
    int width, height, scale;
    bool small;
};

const SmallCase kSmall[] = {
    {"EightByEight", 8, 8, 2, true},
    {"EightByThirteen", 8, 13, 2, true},
    {"EightByThirteenAtThree", 8, 13, 3, true}, // 24 × 39 pixels
    {"EightByEightAtOne", 8, 8, 1, true},
    {"EightByTwelve", 8, 12, 2, false},
    {"ThirteenByEight", 13, 8, 2, false},
    {"SixteenBySixteen", 16, 16, 2, false},
    {"SixteenByTwentySixPixelsAtOne", 16, 26, 1, false}, // 8 × 13 at 2x in pixels
};

class SmallIcon : public testing::TestWithParam<SmallCase> {};

TEST_P(SmallIcon, IsShownAsATemplateInTheMainTextColourByItsSizeInPoints) {
    const SmallCase& c = GetParam();
    Ref<UIImage> image = blackImage(c.width, c.height, c.scale);
    Ref<UIImageView> view = makeView<UIImageView>(UIImageView::class_(), CGRectMake(0, 0, 8, 8));
    Ref<UIColor> red = given(Given::Red);
    view->setTintColor(red.get());
    view->setImage(image.get());
    Ref<UIImage> shown = view->image();
    ASSERT_TRUE(shown);
    if (c.small) {
        EXPECT_EQ(shown->renderingMode(), UIImageRenderingModeAlwaysTemplate);
        EXPECT_EQ(shown->CGImage().get(), image->CGImage().get()) << "the same pixels";
        EXPECT_EQ(view->tintColor().get(), mainText());
        EXPECT_EQ(drawn(view.get()), Grid(8, std::vector<Bytes>(8, bytesOf(mainText()))));
    } else {
        EXPECT_EQ(shown.get(), image.get());
        EXPECT_EQ(view->tintColor().get(), red.get());
        EXPECT_EQ(drawn(view.get()), Grid(8, std::vector<Bytes>(8, kBlack)));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SmallIcon, testing::ValuesIn(kSmall), caseName<SmallCase>);

TEST(SmallIcons, TheTintStaysTheMainTextColourInAWindowAndNilIsHandedOn) {
    Scene scene{"UIImageView", "UIView", "window"};
    auto* view = static_cast<UIImageView*>(scene.view());
    view->setImage(blackImage(8, 13, 2).get());
    ASSERT_TRUE(view->window());
    EXPECT_EQ(view->tintColor().get(), mainText());
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->renderingMode(), UIImageRenderingModeAlwaysTemplate);

    Ref<UIColor> red = given(Given::Red);
    view->setTintColor(red.get());
    view->setImage(nullptr);
    EXPECT_FALSE(view->image());
    EXPECT_EQ(view->tintColor().get(), red.get());
}

// ----- The extension header's background ----------------------------------

// UIImageView's own -willMoveToWindow:, which records each call and then
// runs UIView's. It is added when the program loads, before the add-on
// starts, so the add-on's row saves it in its slot and can reach it only
// through the slot.
struct WindowMove {
    UIView* view;
    UIWindow* window;
};

std::vector<WindowMove>& windowMoves() {
    static std::vector<WindowMove> moves;
    return moves;
}

void recordWillMoveToWindow(UIImageView* self, SEL cmd, UIWindow* window) {
    windowMoves().push_back({self, window});
    sendSuper<void>(UIImageView::class_(), self, cmd, window);
}

const bool kRecordingInstalled = class_addMethod(
    UIImageView::class_(), sel_registerName("willMoveToWindow:"), &recordWillMoveToWindow);

// The windows `view` was told of, in order.
std::vector<UIWindow*> movesOf(UIView* view) {
    std::vector<UIWindow*> windows;
    for (const WindowMove& move : windowMoves()) {
        if (move.view == view) {
            windows.push_back(move.window);
        }
    }
    return windows;
}

// A stretchable background: 2 × 2 black pixels at 2x, one point, with caps.
Ref<UIImage> resizableBackground() {
    return blackImage(1, 1, 2)->resizableImageWithCapInsets(UIEdgeInsetsMake(0.5, 0.5, 0, 0));
}

struct HeaderCase {
    const char* name;
    const char* superview;
    bool resizable;
    bool tinted;
};

const HeaderCase kHeaders[] = {
    {"ResizableInTheHeader", "MNExtensionContainerHeaderView", true, true},
    {"ResizableInASubclassOfTheHeader", "NyxTestExtensionHeader", true, true},
    {"PlainImageInTheHeader", "MNExtensionContainerHeaderView", false, false},
    {"ResizableInAPlainView", "UIView", true, false},
    {"ResizableInAnotherMessengerView", "MNPassThroughView", true, false},
};

class HeaderImage : public testing::TestWithParam<HeaderCase> {};

// The image and tint are given afresh before each move, so that each move
// shows what it did itself.
TEST_P(HeaderImage, BecomesATemplateInTheDarkerBackgroundOnEveryMoveToOrFromAWindow) {
    const HeaderCase& c = GetParam();
    testClass("MNExtensionContainerHeaderView", "NyxTestExtensionHeader");
    Ref<UIView> header = makeNamedView(c.superview);
    Ref<UIImageView> view = makeView<UIImageView>(UIImageView::class_(), CGRectMake(0, 0, 8, 8));
    header->addSubview(view.get());
    Ref<UIWindow> window = makeView<UIWindow>(UIWindow::class_(), CGRectMake(0, 0, 375, 812));
    Ref<UIColor> red = given(Given::Red);
    for (const char* move : {"into a window", "out of it", "into it again"}) {
        SCOPED_TRACE(move);
        Ref<UIImage> image = c.resizable ? resizableBackground() : blackImage(1, 1, 2);
        view->setImage(image.get());
        view->setTintColor(red.get());
        if (header->window()) {
            header->removeFromSuperview();
        } else {
            window->addSubview(header.get());
        }
        Ref<UIImage> shown = view->image();
        ASSERT_TRUE(shown);
        if (c.tinted) {
            EXPECT_EQ(view->tintColor().get(), palette("darkerBgColor"));
            EXPECT_EQ(shown->renderingMode(), UIImageRenderingModeAlwaysTemplate);
            EXPECT_TRUE(shown->isKindOfClass(_UIResizableImage::class_()));
            EXPECT_EQ(shown->capInsets(), image->capInsets());
            EXPECT_EQ(drawn(view.get()),
                      Grid(8, std::vector<Bytes>(8, bytesOf(palette("darkerBgColor")))));
        } else {
            EXPECT_EQ(view->tintColor().get(), red.get());
            EXPECT_EQ(shown.get(), image.get());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HeaderImage, testing::ValuesIn(kHeaders), caseName<HeaderCase>);

// Whether the row goes on to tint the image or not, the image view's own
// implementation runs once a move, with the window UIKit gave.
TEST(HeaderImages, EveryMoveRunsTheImageViewsOwnImplementationOnceWithTheSameWindow) {
    ASSERT_TRUE(kRecordingInstalled);
    for (const char* superview : {"MNExtensionContainerHeaderView", "UIView"}) {
        SCOPED_TRACE(superview);
        Ref<UIView> header = makeNamedView(superview);
        Ref<UIImageView> view =
            makeView<UIImageView>(UIImageView::class_(), CGRectMake(0, 0, 8, 8));
        view->setImage(resizableBackground().get());
        header->addSubview(view.get());
        Ref<UIWindow> window = makeView<UIWindow>(UIWindow::class_(), CGRectMake(0, 0, 375, 812));
        windowMoves().clear();
        window->addSubview(header.get());
        EXPECT_EQ(movesOf(view.get()), std::vector<UIWindow*>{window.get()});
        windowMoves().clear();
        header->removeFromSuperview();
        EXPECT_EQ(movesOf(view.get()), std::vector<UIWindow*>{nullptr});
    }
}

// The template copy is set through -setImage: as it stands, so a resizable
// image of a small icon's size is taken for one there: the view ends in the
// main text colour, not the darker background.
TEST(HeaderImages, AResizableSmallIconEndsInTheMainTextColour) {
    Ref<UIView> header = makeNamedView("MNExtensionContainerHeaderView");
    Ref<UIImageView> view = makeView<UIImageView>(UIImageView::class_(), CGRectMake(0, 0, 8, 8));
    header->addSubview(view.get());
    Ref<UIImage> icon =
        blackImage(8, 8, 2)->resizableImageWithCapInsets(UIEdgeInsetsMake(2, 2, 2, 2));
    view->setImage(icon.get());
    view->setTintColor(given(Given::Red).get());
    Ref<UIWindow> window = makeView<UIWindow>(UIWindow::class_(), CGRectMake(0, 0, 375, 812));
    window->addSubview(header.get());
    EXPECT_EQ(view->tintColor().get(), mainText());
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->renderingMode(), UIImageRenderingModeAlwaysTemplate);
    EXPECT_TRUE(view->image()->isKindOfClass(_UIResizableImage::class_()));
    EXPECT_EQ(drawn(view.get()), Grid(8, std::vector<Bytes>(8, bytesOf(mainText()))));
}

TEST(HeaderImages, AnImageViewWithoutAnImageOrASuperviewIsLeftAsItWas) {
    Ref<UIWindow> window = makeView<UIWindow>(UIWindow::class_(), CGRectMake(0, 0, 375, 812));
    Ref<UIView> header = makeNamedView("MNExtensionContainerHeaderView");
    Ref<UIImageView> empty = makeView<UIImageView>(UIImageView::class_(), CGRectMake(0, 0, 8, 8));
    header->addSubview(empty.get());
    Ref<UIColor> red = given(Given::Red);
    empty->setTintColor(red.get());
    window->addSubview(header.get());
    EXPECT_FALSE(empty->image());
    EXPECT_EQ(empty->tintColor().get(), red.get());

    Ref<UIImageView> loose = makeView<UIImageView>(UIImageView::class_(), CGRectMake(0, 0, 8, 8));
    Ref<UIImage> background = resizableBackground();
    loose->setImage(background.get());
    loose->setTintColor(red.get());
    window->addSubview(loose.get());
    EXPECT_EQ(loose->image().get(), background.get());
    EXPECT_EQ(loose->tintColor().get(), red.get());
}

// Messenger's own header, as its screens make it: the stretchable
// background in the darker background colour once in a window, the dot and
// the chevron as templates in the main text colour from the start.
TEST(HeaderImages, MessengersHeaderShowsThePalette) {
    Ref<UIView> header = makeNamedView("MNExtensionContainerHeaderView");
    Ref<UIWindow> window = makeView<UIWindow>(UIWindow::class_(), CGRectMake(0, 0, 375, 812));
    window->addSubview(header.get());
    Ref<NSArray> parts = header->subviews();
    ASSERT_EQ(parts->count(), 3u);
    auto part = [&](size_t i) { return objc_cast<UIImageView>(parts->objectAtIndex(i).get()); };
    UIImageView* background = part(0);
    ASSERT_TRUE(background && background->image());
    EXPECT_EQ(background->tintColor().get(), palette("darkerBgColor"));
    EXPECT_EQ(background->image()->renderingMode(), UIImageRenderingModeAlwaysTemplate);
    for (size_t i : {1u, 2u}) {
        ASSERT_TRUE(part(i) && part(i)->image());
        EXPECT_EQ(part(i)->tintColor().get(), mainText());
        EXPECT_EQ(part(i)->image()->renderingMode(), UIImageRenderingModeAlwaysTemplate);
    }
}

// ----- Tinting -----------------------------------------------------------

// One pixel at a hundred-thousandth of a pixel a point: 100000 points a
// side, more than a bitmap may hold (16384 pixels) at any screen's scale. The tint has no image
// context of its own to draw in, so it answers nil and leaves the caller's
// context, still current, untouched.
TEST(Tinting, AnImageTooLargeInPointsIsNilAndDrawsNothingIntoTheCallersContext) {
    Ref<UIImage> huge = imageOf(Grid{{kBlack}}, 0.00001);
    ASSERT_TRUE(huge->CGImage());
    ASSERT_GT(huge->size().width, 16384);
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(2, 2), false, 1);
    CGContextRef caller = UIGraphicsGetCurrentContext();
    ASSERT_TRUE(caller);
    EXPECT_FALSE(imageWithTint(huge.get(), mainText()));
    EXPECT_EQ(UIGraphicsGetCurrentContext(), caller);
    EXPECT_EQ(pixelsOf(UIGraphicsGetImageFromCurrentImageContext().get()),
              Grid(2, std::vector<Bytes>(2, kNone)));
    UIGraphicsEndImageContext();
}

} // namespace
