// PSListItemsController's methods.
#include "PSListItemsController.h"

#include "objc/Class.h"

namespace {

// Shows a list's choices as rows and stores the one that is tapped. The pane's specifiers are made
// from the opening specifier's parallel title and value arrays, matched by index, and a tap writes
// the row's value through that opening specifier, then reloads. PSListTitleForValue runs the same
// pairing backwards, from a value to its title.
Ref<NSArray> arrayProperty(PSSpecifier* s, const char* key) {
    return s ? objc_cast<NSArray>(s->propertyForKey(key)) : nullptr;
}

// The same object, or nil on both sides, is equal without a message; nil against an object isn't.
bool equal(objc_object* a, objc_object* b) {
    return a == b || (a && b && send<bool>(a, NYX_SEL("isEqual:"), b));
}

} // namespace

Ref<NSString> PSListTitleForValue(PSSpecifier* specifier, objc_object* value) {
    Ref<NSArray> titles = arrayProperty(specifier, "validTitles");
    Ref<NSArray> values = arrayProperty(specifier, "validValues");
    if (!titles || !values || titles->count() != values->count()) {
        return nullptr;
    }
    // With values (0, 5, 10) and titles (Off, Low, High), 5 matches at index 1 and gives Low; of
    // equal values the first wins.
    for (unsigned long i = 0; i < values->count(); ++i) {
        if (equal(values->objectAtIndex(i).get(), value)) {
            return objc_cast<NSString>(titles->objectAtIndex(i));
        }
    }
    return nullptr;
}

struct PSListItemsControllerImp {
    // One item per title; the list is made once and kept in `_specifiers`.
    static Ref<NSArray> specifiers(PSListItemsController* self, SEL) {
        if (self->specifiersStorage()) {
            return Ref<NSArray>(self->specifiersStorage());
        }
        Ref<PSSpecifier> list = self->specifier();
        Ref<NSArray> titles = arrayProperty(list.get(), "validTitles");
        Ref<NSArray> values = arrayProperty(list.get(), "validValues");
        Ref<NSMutableArray> items = NSMutableArray::array();
        // Missing or unequal arrays give no rows, and the empty list is stored as well, so it
        // isn't built again until a reload.
        const unsigned long n =
            titles && values && titles->count() == values->count() ? titles->count() : 0;
        for (unsigned long i = 0; i < n; ++i) {
            Ref<PSSpecifier> item = PSSpecifier::preferenceSpecifierNamed(
                objc_cast<NSString>(titles->objectAtIndex(i)).get(), self, nullptr, nullptr,
                nullptr, PSListItemCell, false);
            item->setProperty(values->objectAtIndex(i).get(), NSString::make("value").get());
            items->addObject(item.get());
        }
        self->setSpecifiersStorage(items.get());
        return items;
    }

    static Ref<PSListController> selectSpecifier(PSListItemsController* self, SEL,
                                                 PSSpecifier* item) {
        if (item && item->cellType() == PSListItemCell) {
            // The value is written before the reload, because the redraw places the check mark by
            // comparing each row with the opening specifier's current value.
            PSSpecifierSetValue(self->specifier().get(), item->propertyForKey("value").get());
            self->reloadSpecifiers();
        }
        return nullptr;
    }
};

Class PSListItemsController::class_() {
    static const Class cls =
        ClassBuilder<PSListItemsController>("PSListItemsController", PSListController::class_())
            .method("specifiers", &PSListItemsControllerImp::specifiers)
            .method("selectSpecifier:", &PSListItemsControllerImp::selectSpecifier)
            .build();
    return cls;
}
