// Defines UIKit's classes when the library is loaded, so that objc_getClass
// finds them before the host's code runs.
#include "UIAlertController.h"
#include "DevicePINKeypad.h"
#include "UIAppearance.h"
#include "UIApplication.h"
#include "UIBlurEffect.h"
#include "UIButton.h"
#include "UIButtonLabel.h"
#include "UICalloutBar.h"
#include "UICalloutBarBackground.h"
#include "UICalloutBarButton.h"
#include "UICollectionView.h"
#include "UIColor.h"
#include "UIControl.h"
#include "UIDevice.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIKBRenderConfig.h"
#include "UIKeyboard.h"
#include "UIKeyboardDockView.h"
#include "UILabel.h"
#include "UILayoutContainerView.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIPickerTableView.h"
#include "UIPickerView.h"
#include "UIRemoteKeyboardWindow.h"
#include "UIResponder.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UISearchBar.h"
#include "UIStatusBarClasses.h"
#include "UISwitch.h"
#include "UITabBar.h"
#include "UITabBarItem.h"
#include "UITableView.h"
#include "UITableViewCell.h"
#include "UITableViewCellContentView.h"
#include "UITableViewHeaderFooterView.h"
#include "UITableViewLabel.h"
#include "UITextField.h"
#include "UITextInputTraits.h"
#include "UITextView.h"
#include "UIView.h"
#include "UIViewController.h"
#include "UIVisualEffectView.h"
#include "UIWindow.h"
#include "_UIAlertControllerView.h"
#include "_UIAlertControlleriOSActionSheetCancelBackgroundView.h"
#include "_UIDimmingKnockoutBackdropView.h"
#include "_UITableViewHeaderFooterContentView.h"
#include "_UITableViewHeaderFooterViewLabel.h"
#include "_UIVisualEffectBackdropView.h"
#include "_UIVisualEffectContentView.h"
#include "_UIVisualEffectSubview.h"

namespace {

// Runs once while the library's static objects are initialised, and calls the class_ method of
// class after class so that each is defined under its runtime name. The bool carries no
// information: it exists because a namespace-scope variable needs an initialiser, and that
// initialiser is the lambda called at its end. The status bar is handled differently, by a hook in
// place of a definition. A new class that must be found by name from the start needs its own line
// here, since otherwise it would be defined only when some code first calls its class_.
[[maybe_unused]] const bool registered = [] {
    UIImage::class_();
    _UIResizableImage::class_();
    UIColor::class_();
    UIFont::class_();
    // Base classes mostly stand before the classes built on them, but a class_ such as the
    // keypad's calls its superclass's class_ while building, so the superclass exists by then
    // wherever its own line stands.
    UIResponder::class_();
    UIApplication::class_();
    UIScreen::class_();
    UIViewController::class_();
    UIView::class_();
    UIWindow::class_();
    UIControl::class_();
    UILabel::class_();
    UIButtonLabel::class_();
    UIButton::class_();
    UITextField::class_();
    UIScrollView::class_();
    UITextView::class_();
    UITableView::class_();
    UITableViewCellContentView::class_();
    UITableViewLabel::class_();
    UIImageView::class_();
    UITableViewCell::class_();
    _UITableViewHeaderFooterContentView::class_();
    _UITableViewHeaderFooterViewLabel::class_();
    UITableViewHeaderFooterView::class_();
    UICollectionView::class_();
    UIPickerTableView::class_();
    UIPickerView::class_();
    _UIVisualEffectSubview::class_();
    _UIVisualEffectBackdropView::class_();
    _UIVisualEffectContentView::class_();
    UIVisualEffect::class_();
    UIBlurEffect::class_();
    UIVisualEffectView::class_();
    UICalloutBarBackground::class_();
    UICalloutBarButton::class_();
    UICalloutBar::class_();
    // Declared in UIAlertAction.h, which comes in through UIAlertController.h.
    UIAlertAction::class_();
    UIAlertController::class_();
    _UIAlertControllerView::class_();
    _UIDimmingKnockoutBackdropView::class_();
    _UIAlertControlleriOSActionSheetCancelBackgroundView::class_();
    UINavigationController::class_();
    UILayoutContainerView::class_();
    UISearchBar::class_();
    UISwitch::class_();
    UINavigationItem::class_();
    UINavigationBar::class_();
    UITabBarItem::class_();
    UITabBar::class_();
    UIDevice::class_();
    // The status bar's class depends on the device, which the process may
    // not know yet: it is defined on its first look-up.
    UIStatusBarInstallClassHook();
    UIAppearance::class_();
    // The keyboard and the passcode keypad.
    UITextInputTraits::class_();
    UIKBRenderConfig::class_();
    UIKeyboard::class_();
    UIKeyboardDockView::class_();
    UIRemoteKeyboardWindow::class_();
    // Defines the class only. The keypad's colour and render configuration are fetched when an
    // instance is initialised, so no keyboard object is made for it at load time.
    DevicePINKeypad::class_();
    // The value is never read; the lambda returns it only so that there is something to initialise
    // the variable with.
    return true;
}();

} // namespace
