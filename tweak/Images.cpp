// The image replacements. Colours are recognised by their identity text,
// sizes compared in points and exactly, classes found through the class
// cache.
#include "Images.h"

#include "ClassCache.h"
#include "Palette.h"
#include "tweakutils/UIColor+Larkspan.h"
#include "tweakutils/UIImage+Color.h"

#include <string_view>

namespace nyxtone::images {
namespace {

constinit CachedClass extensionHeaderView{"MNExtensionContainerHeaderView"};
constinit CachedClass resizableImage{"_UIResizableImage"};

// The icons tinted as they load, compared exactly (case included).
constexpr std::string_view kTintedIcons[] = {"M4ConnectInstagram", "privacyCheckIcon",
                                             "privacyUncheckIcon"};

constexpr std::string_view kCardInsideColour = "#CDF1C3";

bool isTintedIcon(NSString* name) {
    if (!name) {
        return false;
    }
    const std::string& text = name->text();
    for (std::string_view icon : kTintedIcons) {
        if (text == icon) {
            return true;
        }
    }
    return false;
}

// 8 × 8 and 8 × 13 points, the size an image answers (not its pixels).
bool isSmallIcon(UIImage* image) {
    const CGSize size = image->size();
    return size.width == 8 && (size.height == 8 || size.height == 13);
}

Ref<UIImage> imageNamedImp(objc_object* cls, SEL cmd, NSString* name, NSBundle* bundle,
                           objc_object* traits) {
    Ref<UIImage> image = imageNamed.callOriginal(cls, cmd, name, bundle, traits);
    if (!image || !isTintedIcon(name)) {
        return image;
    }
    return imageWithTint(image.get(), mainTextColor);
}

// The colour asked for is never looked at.
Ref<UIImage> colorizedWithColorImp(UIImage* self, SEL cmd, UIColor*) {
    return colorizedWithColor.callOriginal(self, cmd, mainTextColor);
}

Ref<UIImage> cardGetResultImp(NSObject* self, SEL cmd) {
    Ref<UIColor> inside = send<Ref<UIColor>>(self, NYX_SEL("insideColor"));
    HexForm form;
    if (inside && lk_hexFormOfColor(inside.get(), form) == kCardInsideColour) {
        send<void>(self, NYX_SEL("setInsideColor:"), static_cast<UIColor*>(::tintColor));
    }
    return cardGetResult.callOriginal(self, cmd);
}

void imageViewSetImageImp(UIImageView* self, SEL cmd, UIImage* image) {
    if (!image || !isSmallIcon(image)) {
        imageViewSetImage.callOriginal(self, cmd, image);
        return;
    }
    self->setTintColor(mainTextColor);
    Ref<UIImage> shape = image->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate);
    imageViewSetImage.callOriginal(self, cmd, shape.get());
}

// On every move, to a window and away from one (a nil window).
void imageViewWillMoveToWindowImp(UIImageView* self, SEL cmd, UIWindow* window) {
    imageViewWillMoveToWindow.callOriginal(self, cmd, window);
    if (!extensionHeaderView.isKindOf(self->superview()) ||
        !resizableImage.isKindOf(self->image().get())) {
        return;
    }
    self->setTintColor(darkerBgColor);
    // Through -setImage: as it stands, so the image-view row sees it too.
    Ref<UIImage> current = self->image();
    self->setImage(current->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate).get());
}

} // namespace

constinit decltype(imageNamed) imageNamed{&imageNamedImp};
constinit decltype(colorizedWithColor) colorizedWithColor{&colorizedWithColorImp};
constinit decltype(cardGetResult) cardGetResult{&cardGetResultImp};
constinit decltype(imageViewWillMoveToWindow) imageViewWillMoveToWindow{
    &imageViewWillMoveToWindowImp};
constinit decltype(imageViewSetImage) imageViewSetImage{&imageViewSetImageImp};

} // namespace nyxtone::images
