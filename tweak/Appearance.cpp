// Appearance defaults of UIKit's bars.
#include "Appearance.h"

#include "Palette.h"
#include "uikit/UIAppearance.h"

namespace nyxtone {

// UIKit applies appearance values as a bar enters a window, so bars already on screen keep their
// look until they are added again.
void applyAppearanceDefaults() {
    Ref<UIAppearance> navigationBar = UINavigationBar::appearance();
    navigationBar->setTitleTextAttributes(NSDictionary::make(
        {{Ref<objc_object>(NSForegroundColorAttributeName()), Ref<objc_object>(mainTextColor)}}));
    navigationBar->setTintColor(mainTextColor);
    UITabBar::appearance()->setBarTintColor(barColor);
}

} // namespace nyxtone
