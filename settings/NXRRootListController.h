// NXRRootListController: the add-on's root pane, the bundle's principal
// class, the pane the Settings app opens through the add-on's entry. It has
// no methods of its own: the pane list "Root", the values in the preference
// file and the respring, support-mail and social-profile buttons all come
// from LarkPrefsRootListController.
#pragma once

#include "tweakutils/LarkPrefsRootListController.h"

class NXRRootListController : public LarkPrefsRootListController {
public:
    static Class class_();

protected:
    NXRRootListController() = default;
    friend class ClassBuilder<NXRRootListController>;
};
