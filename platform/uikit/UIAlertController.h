// UIAlertController: an alert or an action sheet, with a title, a message,
// its actions and (alerts only) text fields, shown by presenting it over a
// controller.
//
//   Ref<UIAlertController> alert = UIAlertController::alertControllerWithTitle(
//       NSString::make("Rename"), NSString::make("A new name"), UIAlertControllerStyleAlert);
//   alert->addTextFieldWithConfigurationHandler(nullptr);
//   alert->addAction(UIAlertAction::actionWithTitle(NSString::make("OK"),
//                                                   UIAlertActionStyleDefault, nullptr));
//   inbox->presentViewController(alert, false, nullptr);
//
// The view it loads (an _UIAlertControllerView, which dims what lies under
// it) holds the content as its first subview. For an alert that is the
// rounded card, whose first subview holds, back to front, a
// _UIDimmingKnockoutBackdropView and the header (title, message, text
// fields), then another backdrop and the buttons. For an action sheet it is
// the sheet, whose first subview is the rounded group holding a backdrop
// and, on it, the title, the message and the buttons; the sheet's second
// subview is the cancel part
// (_UIAlertControlleriOSActionSheetCancelBackgroundView) with the first
// action of the cancel style. Actions and text fields added after the view
// is loaded are not shown.
#pragma once

#include "UIAlertAction.h"
#include "UITextField.h"
#include "UIViewController.h"

using UIAlertControllerStyle = long;
inline constexpr UIAlertControllerStyle UIAlertControllerStyleActionSheet = 0;
inline constexpr UIAlertControllerStyle UIAlertControllerStyleAlert = 1;

class NYX_EXPORT UIAlertController : public UIViewController {
public:
    static Class class_();

    static Ref<UIAlertController> alertControllerWithTitle(NSString* title, NSString* message,
                                                           UIAlertControllerStyle style) {
        return send<Ref<UIAlertController>>(
            class_(), NYX_SEL("alertControllerWithTitle:message:preferredStyle:"), title, message,
            style);
    }

    Ref<NSString> title() { return send<Ref<NSString>>(this, NYX_SEL("title")); }
    Ref<NSString> message() { return send<Ref<NSString>>(this, NYX_SEL("message")); }
    UIAlertControllerStyle preferredStyle() {
        return send<UIAlertControllerStyle>(this, NYX_SEL("preferredStyle"));
    }

    void addAction(UIAlertAction* action) { send<void>(this, NYX_SEL("addAction:"), action); }
    // In the order added.
    Ref<NSArray> actions() { return send<Ref<NSArray>>(this, NYX_SEL("actions")); }

    // A new text field, given to `handler` (may be nil) to configure before
    // it is kept. An action sheet has none: asking one for a text field
    // raises NSInternalInconsistencyException.
    void addTextFieldWithConfigurationHandler(NSBlock* handler) {
        send<void>(this, NYX_SEL("addTextFieldWithConfigurationHandler:"), handler);
    }
    // In the order added; nil while there are none.
    Ref<NSArray> textFields() { return send<Ref<NSArray>>(this, NYX_SEL("textFields")); }

protected:
    UIAlertController() = default;
    friend class ClassBuilder<UIAlertController>;
    friend struct UIAlertControllerImp;

    Ref<NSString> title_;
    Ref<NSString> message_;
    UIAlertControllerStyle style_ = UIAlertControllerStyleAlert;
    Ref<NSMutableArray> actions_;
    Ref<NSMutableArray> textFields_;
};
