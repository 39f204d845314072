// Messenger's images without the add-on: the icons the build drew, as the
// app loads them from its bundle; its own colouriser; its card builder's
// light green cards; the extension header's image views. What the add-on
// changes must show against these.
#include "../support/ColorHex.h"
#include "../uikit/ImageFixtures.h"
#include "host/messenger/MessengerColors.h"
#include "host/messenger/MessengerImages.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

using namespace uitest;
using testsupport::hexOf;

// Each row pairs an icon's name with its size in points. The test checks size and scale apart from
// the pixels, so an icon drawn at the right pixel count but tagged with the wrong scale still
// fails.
TEST(MessengerIcons, LoadFromTheAppBundleAtTheScreensScaleInTheirPointSizes) {
    const std::pair<const char*, CGSize> icons[] = {
        {"M4ConnectInstagram", {24, 24}},
        {"privacyCheckIcon", {22, 22}},
        {"privacyUncheckIcon", {22, 22}},
        {"composerCamera", {24, 24}},
        {"composerSticker", {24, 24}},
        {"disclosureChevron", {8, 13}},
        {"unreadDot", {8, 8}},
        {"tabChats", {25, 25}},
        {"tabPeople", {25, 25}},
        {"tabDiscover", {25, 25}},
    };
    const Bytes ink{0x1A, 0x1A, 0x1A, 0xFF};
    for (const auto& [name, size] : icons) {
        SCOPED_TRACE(name);
        Ref<UIImage> icon = messenger::namedIcon(name);
        // A missing icon ends the whole test here, because the checks below dereference it; the
        // trace tells which name it was.
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->scale(), 2);
        EXPECT_EQ(icon->size(), size);
        size_t inked = 0, clear = 0;
        for (const auto& row : pixelsOf(icon.get())) {
            for (const Bytes& px : row) {
                // The match is exact in all four bytes, so a half-covered edge pixel counts
                // neither as ink nor as clear.
                inked += px == ink;
                clear += px == kNone;
            }
        }
        // Lower bounds leave the drawing itself free to change while still failing an empty image
        // or a fully painted square.
        EXPECT_GT(inked, 10u) << "a dark glyph";
        EXPECT_GT(clear, 4u) << "on a transparent ground";
    }
}

TEST(MessengerColorizing, FillsTheShapeWithTheColourAskedFor) {
    // The last pixel is half-transparent black, there to show that the source's alpha survives and
    // not just its outline.
    const Grid icon{{kBlack, kNone}, {kNone, {0, 0, 0, 0x80}}};
    Ref<UIImage> image = imageOf(icon, 3);
    SEL colorize = NYX_SEL("fb_imageColorizedWithColor:");
    Ref<UIImage> red = send<Ref<UIImage>>(image.get(), colorize, UIColor::redColor().get());
    ASSERT_TRUE(red);
    EXPECT_EQ(red->scale(), 3);
    // Colours come back multiplied by alpha: full red 0xFF at alpha 0x80 reads as 0x80 in the red
    // byte.
    EXPECT_EQ(pixelsOf(red.get()), (Grid{{kRed, kNone}, {kNone, {0x80, 0, 0, 0x80}}}));
    // A nil colour must answer the receiver itself, compared by pointer, not an equal copy.
    EXPECT_EQ(send<Ref<UIImage>>(image.get(), colorize, static_cast<UIColor*>(nullptr)).get(),
              image.get());
}

TEST(MessengerCards, AreLightGreenRoundedAndStretchable) {
    Class cls = objc_getClass("FBCardStretchableImageBuilder");
    ASSERT_NE(cls, nullptr);
    Ref<NSObject> builder = objc_new<NSObject>(cls);
    EXPECT_EQ(hexOf(send<Ref<UIColor>>(builder.get(), NYX_SEL("insideColor")).get()), "#CDF1C3");
    Ref<UIImage> card = send<Ref<UIImage>>(builder.get(), NYX_SEL("getResult"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isKindOfClass(_UIResizableImage::class_()));
    // Caps of 11 points on each side of a 24 point card leave 24 - 22 = 2 points in the middle to
    // stretch.
    EXPECT_EQ(card->capInsets(), UIEdgeInsetsMake(11, 11, 11, 11));
    EXPECT_EQ(card->size(), CGSizeMake(24, 24));
    const Grid pixels = pixelsOf(card.get());
    EXPECT_EQ(pixels[24][24], (Bytes{0xCD, 0xF1, 0xC3, 0xFF}));
    EXPECT_EQ(pixels[0][0], kNone) << "a rounded corner";

    // The same builder is used again, so a result kept from the first getResult would fail here.
    send<void>(builder.get(), NYX_SEL("setInsideColor:"), messenger::rgb(0x0084FF).get());
    card = send<Ref<UIImage>>(builder.get(), NYX_SEL("getResult"));
    EXPECT_EQ(pixelsOf(card.get())[24][24], (Bytes{0x00, 0x84, 0xFF, 0xFF}));
}

TEST(MessengerExtensionHeader, ShowsAStretchableBackgroundAndTwoSmallIconsAsTheyAre) {
    Class cls = objc_getClass("MNExtensionContainerHeaderView");
    ASSERT_NE(cls, nullptr);
    Ref<UIView> header = makeView<UIView>(cls, CGRectMake(0, 0, 375, 44));
    Ref<UIWindow> window = makeView<UIWindow>(UIWindow::class_(), CGRectMake(0, 0, 375, 812));
    window->addSubview(header.get());
    Ref<NSArray> parts = header->subviews();
    // Fatal on purpose: the loop reads exactly three subviews and three sizes.
    ASSERT_EQ(parts->count(), 3u);
    const CGSize sizes[] = {{12, 12}, {8, 8}, {8, 13}};
    for (unsigned long i = 0; i < 3; ++i) {
        // The cast answers null for a view of another class, so the next check covers both the
        // view's class and its image.
        auto* view = objc_cast<UIImageView>(parts->objectAtIndex(i).get());
        ASSERT_TRUE(view && view->image());
        EXPECT_EQ(view->image()->size(), sizes[i]);
        EXPECT_EQ(view->image()->renderingMode(), UIImageRenderingModeAutomatic);
        // Only the first part, the background, may be resizable; the two icons must be plain
        // images.
        EXPECT_EQ(view->image()->isKindOfClass(_UIResizableImage::class_()), i == 0);
    }
}

} // namespace
