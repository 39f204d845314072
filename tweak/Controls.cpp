// The replacements of containers and controls (Controls.h).
#include "Controls.h"

#include "Palette.h"
#include "quartzcore/CAFilter.h"
#include "quartzcore/CALayer.h"
#include "tweakutils/UIColor+Larkspan.h"

#include <string_view>

namespace nyxtone::controls {
namespace {

// The media tray's buttons whose titles are inverted, compared exactly.
constexpr std::string_view kMediaTrayButtons[] = {"media-tray-cell-edit-button",
                                                  "media-tray-cell-send-button"};

// The toast's background: points, from the origin.
constexpr CGRect kToastBounds{{0, 0}, {171, 31}};

bool isMediaTrayButton(NSString* identifier) {
    if (!identifier) {
        return false;
    }
    for (std::string_view name : kMediaTrayButtons) {
        if (identifier->text() == name) {
            return true;
        }
    }
    return false;
}

// The colour asked for is never looked at.
void roundedCornerSetColorImp(UIView* self, SEL cmd, UIColor*) {
    roundedCornerSetColor.callOriginal(self, cmd, bgColor);
}

// A cell whose image view has no image gets the tint only.
void settingsCellLayoutSubviewsImp(UITableViewCell* self, SEL cmd) {
    settingsCellLayoutSubviews.callOriginal(self, cmd);
    Ref<UIImageView> icon = self->imageView();
    if (!icon) {
        return;
    }
    icon->setTintColor(::tintColor);
    Ref<UIImage> image = icon->image();
    if (image) {
        icon->setImage(image->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate).get());
    }
}

void headerFooterContentLayoutSubviewsImp(UIView* self, SEL cmd) {
    headerFooterContentLayoutSubviews.callOriginal(self, cmd);
    self->setBackgroundColor(bgColor);
}

// On every move, also out of a window: a new filter replaces whatever
// filters the title's layer had.
void buttonDidMoveToWindowImp(UIButton* self, SEL cmd) {
    buttonDidMoveToWindow.callOriginal(self, cmd);
    if (!isMediaTrayButton(self->accessibilityIdentifier())) {
        return;
    }
    Ref<CAFilter> invert = CAFilter::filterWithName(NSString::make(kCAFilterColorInvert).get());
    Ref<UILabel> title = self->titleLabel();
    if (title) {
        title->layer()->setFilters(NSArray::make({invert}).get());
    }
}

void switchLayoutSubviewsImp(UISwitch* self, SEL cmd) {
    switchLayoutSubviews.callOriginal(self, cmd);
    self->setOnTintColor(::tintColor);
}

// The collection view's background is set before the empty state's own
// initialiser runs, so a background that initialiser sets wins.
Ref<UIView> nullStateInitImp(UIView* self, SEL cmd, UICollectionView* collectionView) {
    if (collectionView) {
        collectionView->setBackgroundColor(bgColor);
    }
    return nullStateInit.callOriginal(self, cmd, collectionView);
}

// A new image on every request; the configuration's own is never made.
Ref<UIImage> toastBackgroundImageImp(NSObject*, SEL) {
    return imageWithColor(darkerBgColor, kToastBounds);
}

} // namespace

constinit decltype(roundedCornerSetColor) roundedCornerSetColor{&roundedCornerSetColorImp};
constinit decltype(settingsCellLayoutSubviews) settingsCellLayoutSubviews{
    &settingsCellLayoutSubviewsImp};
constinit decltype(headerFooterContentLayoutSubviews) headerFooterContentLayoutSubviews{
    &headerFooterContentLayoutSubviewsImp};
constinit decltype(buttonDidMoveToWindow) buttonDidMoveToWindow{&buttonDidMoveToWindowImp};
constinit decltype(switchLayoutSubviews) switchLayoutSubviews{&switchLayoutSubviewsImp};
constinit decltype(nullStateInit) nullStateInit{&nullStateInitImp};
constinit decltype(toastBackgroundImage) toastBackgroundImage{&toastBackgroundImageImp};

} // namespace nyxtone::controls
