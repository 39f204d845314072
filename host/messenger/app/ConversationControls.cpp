// The media tray's photos and buttons and the message toast
// (ConversationControls.h).
#include "ConversationControls.h"

#include "ScreenParts.h"
#include "quartzcore/CALayer.h"
#include "uikit/UIButton.h"
#include "uikit/UIFont.h"
#include "uikit/UIGraphics.h"

namespace screen {
namespace {

// Draws the media tray's sample photos and places the message toast. For the gallery,
// addMediaTrayPhotos calls addPhoto once per photo, which stacks a drawn image, a corner view and,
// for the selected photo, two buttons in one cell. This size serves both the drawn image and its
// cell, so the picture fills the cell without scaling.
constexpr CGSize kPhotoSize{117, 200};

// A photo: a sky over the ground, in the colours given.
Ref<UIImage> photo(unsigned sky, unsigned ground) {
    // Scale 0 means the main screen's scale, and false keeps the bitmap non-opaque.
    UIGraphicsBeginImageContextWithOptions(kPhotoSize, false, 0);
    if (!UIGraphicsGetCurrentContext()) {
        return nullptr;
    }
    rgb(sky)->setFill();
    // Sky covers y 0 to 120 and ground 120 to 200, so the two shares must add up to 1 to leave no
    // gap.
    UIRectFill(CGRectMake(0, 0, kPhotoSize.width, kPhotoSize.height * 0.6));
    rgb(ground)->setFill();
    UIRectFill(CGRectMake(0, kPhotoSize.height * 0.6, kPhotoSize.width, kPhotoSize.height * 0.4));
    // The image has to be taken before the context ends, because ending it removes the bitmap
    // being drawn.
    Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

// A pill-shaped button whose pill Messenger paints on the button's layer,
// and its title in the colour given.
void addTrayButton(UIView* cell, const char* identifier, const char* title, unsigned pill,
                   unsigned text, CGRect frame) {
    Ref<UIButton> button = makeView<UIButton>(UIButton::class_(), frame);
    button->setAccessibilityIdentifier(NSString::make(identifier));
    button->layer()->setBackgroundColor(rgb(pill)->CGColor().get());
    // Half the height gives fully round ends: 15 for the 30-point buttons used here.
    button->layer()->setCornerRadius(frame.size.height / 2);
    button->titleLabel()->setFont(
        UIFont::fontWithName(NSString::make("Helvetica-Bold").get(), 15).get());
    button->setTitle(NSString::make(title), UIControlStateNormal);
    button->setTitleColor(rgb(text).get(), UIControlStateNormal);
    cell->addSubview(button.get());
}

// Order matters, as later subviews lie in front: the corner view must cover the image's corners,
// and the buttons go on top of both.
void addPhoto(UIView* gallery, CGFloat x, unsigned sky, unsigned ground, bool selected) {
    Ref<UIView> cell = add(gallery, "UIView", CGRect{{x, 8}, kPhotoSize});
    const CGRect bounds = cell->bounds();
    addImageView(cell.get(), photo(sky, ground).get(), bounds);
    Ref<UIView> corners = add(cell.get(), "FBRoundedCornerView", bounds);
    send<void>(corners.get(), NYX_SEL("setColor:"), rgb(kBlack).get());
    if (!selected) {
        return;
    }
    // In the 117-point cell, Edit spans 6 to 56 and Send 61 to 111, leaving 6 points at either
    // side and 5 between.
    addTrayButton(cell.get(), "media-tray-cell-edit-button", "Edit", kWhite, kBlue,
                  CGRectMake(6, 160, 50, 30));
    addTrayButton(cell.get(), "media-tray-cell-send-button", "Send", kBlue, kWhite,
                  CGRectMake(61, 160, 50, 30));
}

} // namespace

void addMediaTrayPhotos(UIView* gallery) {
    if (!gallery) {
        return;
    }
    // Each x is the one before plus 123, the photo width and a 6-point gap; the last photo ends at
    // 369.
    addPhoto(gallery, 6, 0x87CEEB, 0x3A7D44, false);
    addPhoto(gallery, 129, 0xF6A96C, 0x2E4057, true);
    addPhoto(gallery, 252, 0xB7C9E2, 0xE8E3D3, false);
}

void addMessageToast(UIView* root) {
    Class configurationClass = objc_getClass("MNMessageToastViewConfiguration");
    Class toastClass = objc_getClass("MNMessageToastView");
    if (!configurationClass || !toastClass) {
        return;
    }
    Ref<NSObject> configuration = objc_new<NSObject>(configurationClass);
    Ref<NSObject> allocated = send<Ref<NSObject>>(toastClass, NYX_SEL("alloc"));
    // The result of the initializer is what counts from here on, since it may differ from the
    // allocated object or be null.
    Ref<UIView> toast =
        send<Ref<UIView>>(allocated.get(), NYX_SEL("initWithConfiguration:"), configuration.get());
    if (!toast) {
        return;
    }
    const CGSize size = toast->bounds().size;
    // Keeps the size the toast has after initialization and centres it across 375 points; a width
    // of 300 would give x 37.5.
    toast->setFrame(CGRect{{(375 - size.width) / 2, 352}, size});
    root->addSubview(toast.get());
}

} // namespace screen
