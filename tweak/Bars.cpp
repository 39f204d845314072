// The replacements of the bars, the status bars and the blur view.
#include "Bars.h"

#include "Palette.h"
#include "tweakutils/UIImage+Color.h"

namespace nyxtone::bars {
namespace {

// On every pass: nothing records that the bar was treated.
void expandableBarLayoutSubviewsImp(UINavigationBar* self, SEL cmd) {
    expandableBarLayoutSubviews.callOriginal(self, cmd);
    self->setBarTintColor(barColor);
    self->setTintColor(mainTextColor);
}

// A nil image stays nil: there is nothing to tint.
void navigationBarSetBackgroundImageImp(UINavigationBar* self, SEL cmd, UIImage* image,
                                        UIBarMetrics metrics) {
    Ref<UIImage> tinted = image ? imageWithTint(image, barColor) : nullptr;
    navigationBarSetBackgroundImage.callOriginal(self, cmd, tinted.get(), metrics);
}

template <auto& Row>
Ref<UIColor> whiteForeground(UIView*, SEL) {
    return UIColor::whiteColor();
}

// The colour asked for, nil included, is never looked at.
void blurViewSetTintColorImp(UIView* self, SEL cmd, UIColor*) {
    blurViewSetTintColor.callOriginal(self, cmd, barColor);
}

Ref<UIView> blurViewAddVibrancyImp(UIView*, SEL) {
    return nullptr;
}

bool tabBarIsTranslucentImp(UIView*, SEL) {
    return false;
}

Ref<UIColor> tabBarBarTintColorImp(UIView*, SEL) {
    return Ref<UIColor>(barColor);
}

} // namespace

constinit decltype(expandableBarLayoutSubviews) expandableBarLayoutSubviews{
    &expandableBarLayoutSubviewsImp};
constinit decltype(navigationBarSetBackgroundImage) navigationBarSetBackgroundImage{
    &navigationBarSetBackgroundImageImp};
constinit decltype(statusBarForegroundColor) statusBarForegroundColor{
    &whiteForeground<statusBarForegroundColor>};
constinit decltype(modernStatusBarForegroundColor) modernStatusBarForegroundColor{
    &whiteForeground<modernStatusBarForegroundColor>};
constinit decltype(blurViewSetTintColor) blurViewSetTintColor{&blurViewSetTintColorImp};
constinit decltype(blurViewAddVibrancy) blurViewAddVibrancy{&blurViewAddVibrancyImp};
constinit decltype(tabBarIsTranslucent) tabBarIsTranslucent{&tabBarIsTranslucentImp};
constinit decltype(tabBarBarTintColor) tabBarBarTintColor{&tabBarBarTintColorImp};

} // namespace nyxtone::bars
