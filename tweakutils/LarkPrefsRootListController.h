// LarkPrefsRootListController: the base of a settings bundle's root pane. A
// PSListController whose specifiers come from the bundle's pane list "Root",
// whose values live in the property-list files under the device's
// /var/mobile/Library/Preferences (one file per "defaults" domain, read on
// every request and rewritten whole, atomically, on every change), and which
// offers three button actions to its pane lists: `respring`, `openEmail` and
// `openTwitter`. It declares no fields of its own.
//
//   class NXRRootListController : public LarkPrefsRootListController { ... };
//   ClassBuilder<NXRRootListController>("NXRRootListController",
//                                       LarkPrefsRootListController::class_())
//       .method("openPackageLink:", &openPackageLink);
//
// A change of a value (`setPreferenceValue:specifier:`) writes the file, then
// posts the specifier's "PostNotification" on the Darwin notify centre, then
// passes the value to the inherited method, in this order: an observer of
// the notification finds the new value in the file. docs/settings.md says
// what each method does with what the device holds.
#pragma once

#include "preferences/PSListController.h"

class LarkPrefsRootListController : public PSListController {
public:
    static Class class_();

    // The inherited `specifiers`, `readPreferenceValue:` and
    // `setPreferenceValue:specifier:` senders reach this class's methods.

    // Ends the device's backboardd with the device's /usr/bin/killall and
    // returns once that has exited; nothing when it cannot be run.
    void respring() { send<void>(this, NYX_SEL("respring")); }
    // Opens a new support mail to the build's support address, its subject
    // the pane's label followed by " Support".
    void openEmail() { send<void>(this, NYX_SEL("openEmail")); }
    // Opens the build's social handle in the first installed social client,
    // else its profile page on the social network's web site.
    void openTwitter() { send<void>(this, NYX_SEL("openTwitter")); }

protected:
    LarkPrefsRootListController() = default;
    friend class ClassBuilder<LarkPrefsRootListController>;
    friend struct LarkPrefsRootListControllerImp;
};
