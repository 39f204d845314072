// PSListController's methods: pane lists, values through the framework's
// store, child panes and taps.
#include "PSListController.h"

#include "PSListItemsController.h"
#include "PSListTable.h"
#include "PSPreferenceStore.h"
#include "foundation/Device.h"
#include "foundation/NSLog.h"
#include "foundation/PropertyListObjects.h"
#include "objc/Class.h"
#include "uikit/UIScreen.h"
#include "uikit/UITableView.h"

#include <array>
#include <string>

namespace {

// Turns a property list's items into specifiers, keeps them as a pane's state and opens child
// panes from them. Each dictionary passes through specifierFromItem, which picks the cell type,
// detail class and value selectors; a subclass stores the resulting array in specifiers_, and
// PSListTableFill reads it back through the specifiers message. setSpecifiers, reloadSpecifiers
// and setPreferenceValue end in rebuildTable, which does nothing until the view is loaded;
// loadView does the first fill. A bundle is looked up on demand from the executable that defines
// the pane's class, and a child pane falls back to its parent's.
std::string textOf(objc_object* value) {
    NSString* s = objc_cast<NSString>(value);
    return s ? s->text() : std::string();
}

// The properties copied from a pane list's item into its specifier keep the
// item's own names; these are the ones the framework itself interprets.
Ref<PSSpecifier> specifierFromItem(NSDictionary* item, objc_object* target,
                                   const std::string& list) {
    const std::string cellName = textOf(item->objectForKey("cell").get());
    const PSCellType cell = PSCellTypeFromString(cellName);
    if (cell < 0) {
        NSLog("Preferences: %s: an item names the cell \"%s\", which is not a cell type; left "
              "out",
              list.c_str(), cellName.c_str());
        return nullptr;
    }
    Class detail = nullptr;
    if (const std::string name = textOf(item->objectForKey("detail").get()); !name.empty()) {
        // A class that isn't registered is logged but the item stays: a PSLinkListCell then falls
        // back to PSListItemsController below, while another cell keeps a null detail class and so
        // has no pane to open.
        detail = objc_getClass(name);
        if (!detail) {
            NSLog("Preferences: %s: no class \"%s\" for a pane", list.c_str(), name.c_str());
        }
    }
    if (!detail && cell == PSLinkListCell) {
        detail = PSListItemsController::class_();
    }
    // Only these cells get the read and write selectors; groups, links and buttons get null for
    // both. The selectors go with the target, so a target that overrides readPreferenceValue: or
    // setPreferenceValue:specifier: decides where values live.
    const bool hasValue = cell == PSSwitchCell || cell == PSEditTextCell ||
                          cell == PSLinkListCell || cell == PSTitleValueCell ||
                          cell == PSListItemCell;
    Ref<NSString> label = objc_cast<NSString>(item->objectForKey("label"));
    Ref<PSSpecifier> s = PSSpecifier::preferenceSpecifierNamed(
        label.get(), target, hasValue ? NYX_SEL("setPreferenceValue:specifier:") : nullptr,
        hasValue ? NYX_SEL("readPreferenceValue:") : nullptr, detail, cell, cell == PSEditTextCell);
    s->setProperties(item);
    if (const std::string action = textOf(item->objectForKey("action").get()); !action.empty()) {
        s->setButtonAction(sel_registerName(action));
    }
    return s;
}

// Methods that a pane class usually defines itself: the first one a class
// has of its own tells which executable defines it.
constexpr std::array<const char*, 6> kOwnMethods{"specifiers",
                                                 "viewDidLoad",
                                                 "loadView",
                                                 "readPreferenceValue:",
                                                 "setPreferenceValue:specifier:",
                                                 "init"};

bool isPaneClass(Class cls) {
    for (; cls; cls = class_getSuperclass(cls)) {
        if (cls == PSListController::class_()) {
            return true;
        }
    }
    return false;
}

// Finds the bundle by asking where a method's code was loaded from. It climbs from cls towards
// PSListController and stops before it, as the framework's own methods would name the framework's
// image and not the pane's. A class that defines none of kOwnMethods is passed over for its
// superclass. If the first method found has no image path, the search ends with nil and goes no
// higher.
Ref<NSBundle> bundleDefining(Class cls) {
    for (; cls && cls != PSListController::class_(); cls = class_getSuperclass(cls)) {
        for (const char* name : kOwnMethods) {
            Method m = class_getOwnMethod(cls, sel_registerName(name));
            if (!m) {
                continue;
            }
            const std::optional<std::string> image =
                device::imageDevicePath(reinterpret_cast<const void*>(method_getImplementation(m)));
            if (!image) {
                return nullptr;
            }
            // The executable's folder is taken as the bundle: an image at /A/Root.bundle/Root
            // gives /A/Root.bundle.
            const std::string folder = image->substr(0, image->find_last_of('/'));
            return NSBundle::bundleWithPath(NSString::make(folder).get());
        }
    }
    return nullptr;
}

} // namespace

struct PSListControllerImp {
    static Ref<NSArray> specifiers(PSListController* self, SEL) { return self->specifiers_; }

    // The fill asks the controller for specifiers again, and has already removed the old rows by
    // then. An override of specifiers that stores its list while the view is loaded must therefore
    // use setSpecifiersStorage: going through setSpecifiers would start a second fill inside the
    // first, and both would add rows.
    static void rebuildTable(PSListController* self) {
        if (!self->isViewLoaded()) {
            return;
        }
        PSListTableFill(self->table_.get(), self);
    }
    static void setSpecifiers(PSListController* self, SEL, NSArray* specifiers) {
        self->specifiers_ = specifiers;
        rebuildTable(self);
    }
    static void reloadSpecifiers(PSListController* self, SEL) {
        // The array is dropped first because the rebuild asks for specifiers, and an override that
        // loads lazily reads its list again only when it finds the storage empty.
        self->specifiers_ = nullptr;
        rebuildTable(self);
    }

    // A failure yields an empty array instead of nil, so a subclass that caches the result holds a
    // non-nil list and doesn't read the file again on each call.
    static Ref<NSArray> loadSpecifiersFromPlistName(PSListController* self, SEL, NSString* name,
                                                    objc_object* target) {
        Ref<NSMutableArray> out = NSMutableArray::array();
        Ref<NSBundle> bundle = self->bundle();
        Ref<NSString> path =
            bundle ? bundle->pathForResource(name, NSString::make("plist").get()) : nullptr;
        const std::string list = textOf(name) + ".plist";
        Ref<NSDictionary> root =
            path ? objc_cast<NSDictionary>(foundation::readPropertyList(path->text(), false))
                 : nullptr;
        Ref<NSArray> items = root ? objc_cast<NSArray>(root->objectForKey("items")) : nullptr;
        if (!items) {
            NSLog("Preferences: no pane list %s with an \"items\" array in %s", list.c_str(),
                  bundle ? bundle->bundlePath()->text().c_str() : "(no bundle)");
            return out;
        }
        for (unsigned long i = 0; i < items->count(); ++i) {
            Ref<NSDictionary> item = objc_cast<NSDictionary>(items->objectAtIndex(i));
            if (!item) {
                NSLog("Preferences: %s: item %lu is not a dictionary; left out", list.c_str(), i);
                continue;
            }
            if (Ref<PSSpecifier> s = specifierFromItem(item.get(), target, list)) {
                out->addObject(s.get());
            }
        }
        return out;
    }

    static Ref<NSBundle> bundle(PSListController* self, SEL) {
        // Only a found bundle is remembered; after a nil result the next call searches again. The
        // search uses the object's real class, so an instance of a subclass finds its own
        // executable.
        if (!self->bundle_) {
            self->bundle_ = bundleDefining(object_getClass(self));
        }
        return self->bundle_;
    }
    static void setBundle(PSListController* self, SEL, NSBundle* bundle) { self->bundle_ = bundle; }
    static Ref<PSSpecifier> specifier(PSListController* self, SEL) { return self->specifier_; }
    static void setSpecifier(PSListController* self, SEL, PSSpecifier* s) { self->specifier_ = s; }
    static Ref<PSListController> parentController(PSListController* self, SEL) {
        return Ref<PSListController>(self->parentController_);
    }
    static void setParentController(PSListController* self, SEL, PSListController* parent) {
        // Kept as a plain pointer, which doesn't retain the parent: the parent has to outlive any
        // later parentController call, which makes a Ref from it.
        self->parentController_ = parent;
    }

    static Ref<objc_object> readPreferenceValue(PSListController*, SEL, PSSpecifier* s) {
        if (!s) {
            return nullptr;
        }
        const std::string domain = textOf(s->propertyForKey("defaults").get());
        const std::string key = textOf(s->propertyForKey("key").get());
        Ref<objc_object> stored;
        // Both names are needed to reach the store. With either missing, or nothing stored, the
        // specifier's "default" is the answer, and that may be nil too.
        if (!domain.empty() && !key.empty()) {
            stored = preferences::PSPreferenceStore().value(domain, key);
        }
        return stored ? stored : s->propertyForKey("default");
    }
    static void setPreferenceValue(PSListController* self, SEL, objc_object* value,
                                   PSSpecifier* s) {
        if (!s) {
            return;
        }
        const std::string domain = textOf(s->propertyForKey("defaults").get());
        const std::string key = textOf(s->propertyForKey("key").get());
        if (!domain.empty() && !key.empty()) {
            preferences::PSPreferenceStore().setValue(domain, key, value);
        }
        rebuildTable(self);
    }

    static Ref<PSListController> controllerForSpecifier(PSListController* self, SEL,
                                                        PSSpecifier* s) {
        Class cls = s ? s->detailControllerClass() : nullptr;
        // The "detail" of an item can name any registered class, so the ancestry is checked before
        // objc_new treats cls as a PSListController.
        if (!cls || !isPaneClass(cls)) {
            return nullptr;
        }
        Ref<PSListController> child = objc_new<PSListController>(cls);
        // Parent, specifier and bundle are set before the child is handed out, since loading its
        // rows depends on them: PSListItemsController takes its titles from specifier(), and
        // loadSpecifiersFromPlistName looks in bundle().
        child->setParentController(self);
        child->setSpecifier(s);
        // A pane of the same executable shares its bundle; another finds its own.
        if (Ref<NSBundle> own = bundleDefining(cls)) {
            child->setBundle(own.get());
        } else {
            child->setBundle(self->bundle().get());
        }
        return child;
    }

    static Ref<PSSpecifier> specifierForID(PSListController* self, SEL, NSString* identifier) {
        Ref<NSArray> all = self->specifiers();
        // The array and the identifier are tested in the loop condition, so either being nil gives
        // nil. With duplicate identifiers the first in the list wins.
        for (unsigned long i = 0; all && identifier && i < all->count(); ++i) {
            Ref<PSSpecifier> s = objc_cast<PSSpecifier>(all->objectAtIndex(i));
            Ref<NSString> own = s ? s->identifier() : nullptr;
            if (own && own->text() == identifier->text()) {
                return s;
            }
        }
        return nullptr;
    }

    static Ref<PSListController> selectSpecifier(PSListController* self, SEL, PSSpecifier* s) {
        if (!s) {
            return nullptr;
        }
        // Nothing is shown here: an opened pane is returned for the caller to present.
        // PSListItemCell falls to the default, since choosing a value belongs to the override in
        // PSListItemsController.
        switch (s->cellType()) {
        case PSLinkCell:
        case PSLinkListCell:
            return self->controllerForSpecifier(s);
        case PSButtonCell:
            PSSpecifierPerformAction(s);
            return nullptr;
        default:
            return nullptr;
        }
    }

    static void loadView(PSListController* self, SEL) {
        CGRect frame = UIScreen::mainScreen()->bounds();
        self->table_ = PSListTableMake(frame);
        self->setView(self->table_.get());
        PSListTableFill(self->table_.get(), self);
    }
};

// Built once, on the first call, after the superclass has been made by its own class_(). The
// method strings must match the selectors that the header's wrappers send, colons included.
Class PSListController::class_() {
    static const Class cls =
        ClassBuilder<PSListController>("PSListController", UIViewController::class_())
            .method("specifiers", &PSListControllerImp::specifiers)
            .method("setSpecifiers:", &PSListControllerImp::setSpecifiers)
            .method("reloadSpecifiers", &PSListControllerImp::reloadSpecifiers)
            .method("loadSpecifiersFromPlistName:target:",
                    &PSListControllerImp::loadSpecifiersFromPlistName)
            .method("bundle", &PSListControllerImp::bundle)
            .method("setBundle:", &PSListControllerImp::setBundle)
            .method("specifier", &PSListControllerImp::specifier)
            .method("setSpecifier:", &PSListControllerImp::setSpecifier)
            .method("parentController", &PSListControllerImp::parentController)
            .method("setParentController:", &PSListControllerImp::setParentController)
            .method("readPreferenceValue:", &PSListControllerImp::readPreferenceValue)
            .method("setPreferenceValue:specifier:", &PSListControllerImp::setPreferenceValue)
            .method("controllerForSpecifier:", &PSListControllerImp::controllerForSpecifier)
            .method("specifierForID:", &PSListControllerImp::specifierForID)
            .method("selectSpecifier:", &PSListControllerImp::selectSpecifier)
            .method("loadView", &PSListControllerImp::loadView)
            .ivar<&PSListController::specifiers_>("_specifiers")
            .ivar<&PSListController::specifier_>("_specifier")
            .build();
    return cls;
}
