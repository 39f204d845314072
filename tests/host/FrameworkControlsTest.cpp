// Messenger's controls and surfaces as its framework defines them, without
// the add-on: the rounded-corner overlay, the empty state of a list and the
// message toast with its configuration (the framework is loaded by the
// program's environment, FrameworkViewsTest.cpp).
#include "../support/ColorHex.h"
#include "../uikit/ImageFixtures.h"
#include "host/messenger/MessengerColors.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"

#include <gtest/gtest.h>

namespace {

using namespace uitest;
using testsupport::hexOf;

// Looks the class up by name at run time. An unknown name fails the test with that name and gives
// null instead of messaging a null class. The object returned is not yet initialised: the caller
// has to send it an init message.
Ref<NSObject> allocate(const char* className) {
    Class cls = objc_getClass(className);
    EXPECT_NE(cls, nullptr) << className;
    return cls ? send<Ref<NSObject>>(cls, NYX_SEL("alloc")) : nullptr;
}

// What a view's -drawRect: draws into an image context of its bounds at
// scale 1.
Grid drawnByDrawRect(UIView* view) {
    // The context is not opaque, so pixels that drawRect: leaves alone stay transparent. At scale
    // 1 one point is one pixel, and the grid can be indexed with view coordinates.
    UIGraphicsBeginImageContextWithOptions(view->bounds().size, false, 1);
    send<void>(view, NYX_SEL("drawRect:"), view->bounds());
    // The image has to be taken before the context ends, since it is read from the current one.
    Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return pixelsOf(image.get());
}

TEST(MessengerRoundedCorners, PaintOnlyTheCornersInTheirColour) {
    Class cls = objc_getClass("FBRoundedCornerView");
    ASSERT_NE(cls, nullptr);
    EXPECT_STREQ(class_getName(class_getSuperclass(cls)), "UIView");
    Ref<UIView> corners = makeView<UIView>(cls, CGRectMake(0, 0, 40, 40));
    EXPECT_FALSE(corners->backgroundColor());
    EXPECT_FALSE(send<Ref<UIColor>>(corners.get(), NYX_SEL("color")));
    // This check comes before any colour is set; the same view is drawn again once it has one.
    EXPECT_EQ(drawnByDrawRect(corners.get())[0][0], kNone) << "no colour, nothing drawn";

    send<void>(corners.get(), NYX_SEL("setColor:"), messenger::rgb(0xFF0000).get());
    EXPECT_EQ(hexOf(send<Ref<UIColor>>(corners.get(), NYX_SEL("color")).get()), "#FF0000");
    const Grid pixels = drawnByDrawRect(corners.get());
    // The view is 40 points wide and high, so 39 is the last column and row. The grid is indexed
    // by row first, hence y before x.
    for (const auto& [x, y] : {std::pair{0, 0}, {39, 0}, {0, 39}, {39, 39}}) {
        EXPECT_EQ(pixels[y][x], kRed) << x << "," << y;
    }
    EXPECT_EQ(pixels[20][20], kNone) << "the middle";
    EXPECT_EQ(pixels[0][20], kNone) << "the edge between two corners";
    // The pixel's centre is at 1.5, 1.5 and the arc's at 10, 10. They are about 12 apart, more
    // than the radius, so the pixel belongs to the painted corner.
    EXPECT_EQ(pixels[1][1], kRed) << "outside the arc of radius 10";
}

TEST(MessengerNullState, FillsItsListWithTwoLinesAndMakesTheListWhite) {
    Ref<UICollectionView> list =
        makeView<UICollectionView>(UICollectionView::class_(), CGRectMake(0, 88, 375, 600));
    // The list must start without a background, or the white found below would not prove that the
    // initialiser set it.
    ASSERT_FALSE(list->backgroundColor());
    Ref<UIView> empty = send<Ref<UIView>>(allocate("MNNullStateView").get(),
                                          NYX_SEL("initWithCollectionView:"), list.get());
    ASSERT_TRUE(empty);
    EXPECT_EQ(hexOf(list->backgroundColor().get()), "#FFFFFF");
    // Only the list's size is taken: its own origin of 88 does not carry over, as the view is
    // placed in the list's coordinates.
    EXPECT_EQ(empty->frame(), CGRectMake(0, 0, 375, 600));
    EXPECT_FALSE(empty->backgroundColor());
    EXPECT_FALSE(empty->superview()) << "whoever made it places it";
    Ref<NSArray> lines = empty->subviews();
    ASSERT_EQ(lines->count(), 2u);
    auto* title = objc_cast<UILabel>(lines->objectAtIndex(0).get());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text()->text(), "No Chats Yet");
    EXPECT_EQ(hexOf(title->textColor().get()), "#000000");
    // The title spans the full width and ends at 268 + 28 = 296, just above the middle of the 600
    // points.
    EXPECT_EQ(title->frame(), CGRectMake(0, 268, 375, 28));
}

// A null list is accepted: the initialiser still returns a view, but with nothing to take a size
// from its frame is zero.
TEST(MessengerNullState, WithoutAListIsAnEmptyView) {
    Ref<UIView> empty =
        send<Ref<UIView>>(allocate("MNNullStateView").get(), NYX_SEL("initWithCollectionView:"),
                          static_cast<UICollectionView*>(nullptr));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->frame(), CGRectZero);
}

TEST(MessengerToastConfiguration, MakesItsBluePillOnceAndKeepsIt) {
    Ref<NSObject> configuration =
        send<Ref<NSObject>>(allocate("MNMessageToastViewConfiguration").get(), NYX_SEL("init"));
    EXPECT_EQ(send<Ref<NSString>>(configuration.get(), NYX_SEL("title"))->text(), "New Messages");
    // The instance variable is read through the runtime because asking for backgroundImage would
    // itself make the image and hide whether it existed before.
    Ivar kept = class_getInstanceVariable(object_getClass(configuration.get()), "_backgroundImage");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(object_getIvar(configuration.get(), kept), nullptr) << "made on first request";
    Ref<UIImage> pill = send<Ref<UIImage>>(configuration.get(), NYX_SEL("backgroundImage"));
    ASSERT_TRUE(pill);
    EXPECT_EQ(object_getIvar(configuration.get(), kept), pill.get());
    // A second request must give the very same object, so addresses are compared.
    EXPECT_EQ(send<Ref<UIImage>>(configuration.get(), NYX_SEL("backgroundImage")).get(),
              pill.get());
    EXPECT_EQ(pill->size(), CGSizeMake(171, 31));
    const Grid pixels = pixelsOf(pill.get());
    // The size is in points but the grid in pixels, so coordinates are multiplied by the scale. At
    // scale 2 the point 85, 15, in the middle of the 171 by 31 pill, is row 30, column 170.
    const size_t scale = static_cast<size_t>(pill->scale());
    EXPECT_EQ(pixels[15 * scale][85 * scale], (Bytes{0x00, 0x84, 0xFF, 0xFF}));
    EXPECT_EQ(pixels[0][0], kNone) << "a round end";
}

TEST(MessengerToast, ShowsItsConfigurationsImageAndTitle) {
    Ref<NSObject> configuration =
        send<Ref<NSObject>>(allocate("MNMessageToastViewConfiguration").get(), NYX_SEL("init"));
    // The title is changed before the toast is made, so finding it in the label proves that it
    // came from this configuration and is not the default "New Messages".
    send<void>(configuration.get(), NYX_SEL("setTitle:"), NSString::make("2 New Messages").get());
    Ref<UIView> toast = send<Ref<UIView>>(allocate("MNMessageToastView").get(),
                                          NYX_SEL("initWithConfiguration:"), configuration.get());
    ASSERT_TRUE(toast);
    // The toast is given no frame; its bounds equal the size of the configuration's image.
    EXPECT_EQ(toast->bounds(), CGRectMake(0, 0, 171, 31));
    Ref<NSArray> parts = toast->subviews();
    ASSERT_EQ(parts->count(), 2u);
    // The order of the subviews matters: later ones lie in front, so the label has to follow the
    // image or the pill would cover it.
    auto* background = objc_cast<UIImageView>(parts->objectAtIndex(0).get());
    auto* title = objc_cast<UILabel>(parts->objectAtIndex(1).get());
    ASSERT_TRUE(background && title);
    // Comparing addresses works because the configuration keeps its image: the toast and this
    // request get the same object.
    EXPECT_EQ(background->image().get(),
              send<Ref<UIImage>>(configuration.get(), NYX_SEL("backgroundImage")).get());
    EXPECT_EQ(background->frame(), CGRectMake(0, 0, 171, 31));
    EXPECT_EQ(title->text()->text(), "2 New Messages");
    EXPECT_EQ(hexOf(title->textColor().get()), "#FFFFFF");
    EXPECT_EQ(title->textAlignment(), NSTextAlignmentCenter);
}

} // namespace
