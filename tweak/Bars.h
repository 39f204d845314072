// The bars and the system's chrome: Messenger's expandable navigation bar
// takes the bar colour and the main text colour on every layout pass, a
// navigation bar's background image becomes its shape in the bar colour,
// both status bars answer white as their foreground, Messenger's blur views
// take the bar colour and get no vibrancy, and Messenger's tab bar answers
// that it is opaque, in the bar colour.
//
// The layout row calls the implementation it replaced first; the
// background-image and blur-tint rows call it last, with the argument their
// rule picks; the status-bar, vibrancy and tab-bar rows never call it.
#pragma once

#include "substrate/Substrate.h"
#include "uikit/UINavigationBar.h"

namespace nyxtone::bars {

using substrate::Replacement;

// -[MNExpandableNavigationBar layoutSubviews]
extern Replacement<void (*)(UINavigationBar*, SEL)> expandableBarLayoutSubviews;
// -[UINavigationBar setBackgroundImage:forBarMetrics:]
extern Replacement<void (*)(UINavigationBar*, SEL, UIImage*, UIBarMetrics)>
    navigationBarSetBackgroundImage;
// -[UIStatusBar foregroundColor], -[_UIStatusBar foregroundColor]
extern Replacement<Ref<UIColor> (*)(UIView*, SEL)> statusBarForegroundColor;
extern Replacement<Ref<UIColor> (*)(UIView*, SEL)> modernStatusBarForegroundColor;
// -[PABlurView setTintColor:], -[PABlurView addVibrancy]
extern Replacement<void (*)(UIView*, SEL, UIColor*)> blurViewSetTintColor;
extern Replacement<Ref<UIView> (*)(UIView*, SEL)> blurViewAddVibrancy;
// -[_MNTabBar isTranslucent], -[_MNTabBar barTintColor]
extern Replacement<bool (*)(UIView*, SEL)> tabBarIsTranslucent;
extern Replacement<Ref<UIColor> (*)(UIView*, SEL)> tabBarBarTintColor;

} // namespace nyxtone::bars
