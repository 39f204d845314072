// PSListItemsController: the pane of a list of values (a PSLinkListCell),
// one PSListItemCell row per entry of the opening specifier's
// "validTitles", each standing for the entry of "validValues" at the same
// place. Choosing a row stores its value through the opening specifier, so
// the value goes wherever that specifier's target keeps it.
#pragma once

#include "PSListController.h"

class NYX_EXPORT PSListItemsController : public PSListController {
public:
    static Class class_();

protected:
    PSListItemsController() = default;
    friend class ClassBuilder<PSListItemsController>;
    friend struct PSListItemsControllerImp;
};

// The title `specifier`'s list shows for `value`: the entry of "validTitles"
// at the place of `value` in "validValues"; nil when it is not there or the
// two arrays differ in length.
NYX_EXPORT Ref<NSString> PSListTitleForValue(PSSpecifier* specifier, objc_object* value);
