// View controllers, alerts and action sheets: every controller's view laid
// out under opaque bars as well, the alert's tint, parts and text fields in
// the palette, and the action sheet's cancel panel on the darker background.
//
// Each replacement calls the implementation it replaced first, once, through
// its own slot, with the same receiver and selector, then does its work; the
// work is repeated on every call (every layout pass, for the cancel panel).
#pragma once

#include "substrate/Substrate.h"
#include "uikit/UIViewController.h"

namespace nyxtone::alerts {

using substrate::Replacement;

// -[UIViewController viewDidLoad]: then setExtendedLayoutIncludesOpaqueBars:
// YES.
extern Replacement<void (*)(UIViewController*, SEL)> viewControllerViewDidLoad;
// -[UIAlertController viewDidLoad]: then the view's tint becomes
// mainTextColor; the children of the first subview of the view's first
// subview are hidden when they are _UIDimmingKnockoutBackdropViews and
// given darkerBgColor otherwise; every text field's text colour becomes
// mainTextColor.
extern Replacement<void (*)(UIViewController*, SEL)> alertControllerViewDidLoad;
// -[_UIAlertControlleriOSActionSheetCancelBackgroundView layoutSubviews]:
// then the view in its variable "backgroundView" gets darkerBgColor; a class
// without that variable is left as its layout made it.
extern Replacement<void (*)(UIView*, SEL)> cancelBackgroundLayoutSubviews;

} // namespace nyxtone::alerts
