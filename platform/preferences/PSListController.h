// PSListController: a preference pane, a view controller whose view is a
// grouped table of its specifiers (PSSpecifier.h). A subclass overrides
// `specifiers` to load its pane list once and keep it in `_specifiers`:
//
//   Ref<NSArray> specifiers(PSListController* self, SEL) {
//       if (!self->specifiersStorage())
//           self->setSpecifiersStorage(self->loadSpecifiersFromPlistName(
//               NSString::make("Root").get(), self).get());
//       return self->specifiersStorage();
//   }
//
// The pane list "NAME.plist" in the controller's bundle is a dictionary
// whose "items" array holds one dictionary per row (docs/preferences.md).
// Values are read with `readPreferenceValue:` and written with
// `setPreferenceValue:specifier:`, which use the framework's per-domain
// store (PSPreferenceStore.h) under the specifier's "defaults" and "key".
#pragma once

#include "PSSpecifier.h"
#include "foundation/NSBundle.h"
#include "uikit/UITableView.h"
#include "uikit/UIViewController.h"

class NYX_EXPORT PSListController : public UIViewController {
public:
    static Class class_();

    // The pane's specifiers. The default answers `_specifiers` as it is
    // (nil when nothing stored them).
    Ref<NSArray> specifiers() { return send<Ref<NSArray>>(this, NYX_SEL("specifiers")); }
    // Stores the array in `_specifiers` and, once the view is loaded,
    // rebuilds the table from `specifiers`.
    void setSpecifiers(NSArray* specifiers) {
        send<void>(this, NYX_SEL("setSpecifiers:"), specifiers);
    }
    // Empties `_specifiers`, so that the next `specifiers` loads them again,
    // and rebuilds the table when the view is loaded.
    void reloadSpecifiers() { send<void>(this, NYX_SEL("reloadSpecifiers")); }

    // The specifiers of the pane list NAME.plist in `bundle`, with `target`
    // as their target; an empty array (logged) when the list is missing or
    // is not a dictionary with an "items" array. Items that are not
    // dictionaries or name an unknown "cell" are left out (logged).
    Ref<NSArray> loadSpecifiersFromPlistName(NSString* name, objc_object* target) {
        return send<Ref<NSArray>>(this, NYX_SEL("loadSpecifiersFromPlistName:target:"), name,
                                  target);
    }

    // The bundle set with setBundle:, else the bundle whose executable
    // defines the controller's class (the nearest class that has a method
    // of its own in a bundle's executable), else nil.
    Ref<NSBundle> bundle() { return send<Ref<NSBundle>>(this, NYX_SEL("bundle")); }
    void setBundle(NSBundle* bundle) { send<void>(this, NYX_SEL("setBundle:"), bundle); }

    // The specifier this pane was opened through; nil for a root pane.
    Ref<PSSpecifier> specifier() { return send<Ref<PSSpecifier>>(this, NYX_SEL("specifier")); }
    void setSpecifier(PSSpecifier* specifier) {
        send<void>(this, NYX_SEL("setSpecifier:"), specifier);
    }
    // The pane that opened this one (borrowed), nil for a root pane.
    Ref<PSListController> parentController() {
        return send<Ref<PSListController>>(this, NYX_SEL("parentController"));
    }
    void setParentController(PSListController* parent) {
        send<void>(this, NYX_SEL("setParentController:"), parent);
    }

    // The stored value under the specifier's "defaults" and "key", else its
    // "default", else nil.
    Ref<objc_object> readPreferenceValue(PSSpecifier* specifier) {
        return send<Ref<objc_object>>(this, NYX_SEL("readPreferenceValue:"), specifier);
    }
    // Stores the value under the specifier's "defaults" and "key" (nothing
    // for a specifier without both) and updates the pane's table.
    void setPreferenceValue(objc_object* value, PSSpecifier* specifier) {
        send<void>(this, NYX_SEL("setPreferenceValue:specifier:"), value, specifier);
    }

    // A new pane of the specifier's detail class, opened through it: its
    // specifier, bundle and parent set. Nil when the specifier names no
    // subclass of PSListController.
    Ref<PSListController> controllerForSpecifier(PSSpecifier* specifier) {
        return send<Ref<PSListController>>(this, NYX_SEL("controllerForSpecifier:"), specifier);
    }
    // The first of `specifiers` whose identifier is `identifier`, else nil.
    Ref<PSSpecifier> specifierForID(NSString* identifier) {
        return send<Ref<PSSpecifier>>(this, NYX_SEL("specifierForID:"), identifier);
    }

    // What a tap on the row does: a link or a list opens its pane (answered,
    // for the caller to show), a button performs its action, a list item
    // chooses its value; anything else does nothing. Nil unless a pane opens.
    Ref<PSListController> selectSpecifier(PSSpecifier* specifier) {
        return send<Ref<PSListController>>(this, NYX_SEL("selectSpecifier:"), specifier);
    }

    // The table the view shows (nil before the view is loaded), borrowed.
    UITableView* table() { return table_.get(); }

    // The `_specifiers` storage itself, for subclasses.
    NSArray* specifiersStorage() { return specifiers_.get(); }
    void setSpecifiersStorage(NSArray* specifiers) { specifiers_ = specifiers; }

protected:
    PSListController() = default;
    friend class ClassBuilder<PSListController>;
    friend struct PSListControllerImp;

    Ref<NSArray> specifiers_;
    Ref<PSSpecifier> specifier_;
    Ref<NSBundle> bundle_;
    Ref<UITableView> table_;
    PSListController* parentController_ = nullptr;
};
