// PSSpecifier: one row of a preference pane (or a group heading), as a pane
// list's item describes it: its title (`name`), its cell type, its
// properties (every key of the item: "key", "defaults", "default", ...),
// the target that reads and writes its value and performs its action, and
// for a link the class of the pane it opens.
//
//   Ref<PSSpecifier> s = PSSpecifier::preferenceSpecifierNamed(
//       NSString::make("Enabled").get(), controller, NYX_SEL("setPreferenceValue:specifier:"),
//       NYX_SEL("readPreferenceValue:"), nullptr, PSSwitchCell, false);
//   s->setProperty(NSString::make("enabled").get(), NSString::make("key").get());
//   Ref<objc_object> v = PSSpecifierValue(s.get());   // [target readPreferenceValue:s]
//
// The target is borrowed, as the platform holds it weakly: the controller
// that owns its specifiers is their target.
#pragma once

#include "foundation/NSDictionary.h"

#include <string_view>

using PSCellType = long;
inline constexpr PSCellType PSGroupCell = 0;
inline constexpr PSCellType PSLinkCell = 1;
inline constexpr PSCellType PSLinkListCell = 2;
inline constexpr PSCellType PSListItemCell = 3;
inline constexpr PSCellType PSTitleValueCell = 4;
inline constexpr PSCellType PSSwitchCell = 6;
inline constexpr PSCellType PSStaticTextCell = 7;
inline constexpr PSCellType PSEditTextCell = 8;
inline constexpr PSCellType PSButtonCell = 13;

// The cell type a pane list's "cell" names ("PSSwitchCell", ...), or -1.
NYX_EXPORT PSCellType PSCellTypeFromString(std::string_view name);

class NYX_EXPORT PSSpecifier : public NSObject {
public:
    static Class class_();

    static Ref<PSSpecifier> preferenceSpecifierNamed(NSString* name, objc_object* target,
                                                     SEL setter, SEL getter, Class detail,
                                                     PSCellType cell, bool edit) {
        return send<Ref<PSSpecifier>>(
            class_(), NYX_SEL("preferenceSpecifierNamed:target:set:get:detail:cell:edit:"), name,
            target, setter, getter, detail, cell, edit);
    }
    static Ref<PSSpecifier> groupSpecifierWithName(NSString* name) {
        return send<Ref<PSSpecifier>>(class_(), NYX_SEL("groupSpecifierWithName:"), name);
    }

    Ref<NSString> name() { return send<Ref<NSString>>(this, NYX_SEL("name")); }
    void setName(NSString* name) { send<void>(this, NYX_SEL("setName:"), name); }
    // The specifier's own mutable dictionary, borrowed.
    Ref<NSMutableDictionary> properties() {
        return send<Ref<NSMutableDictionary>>(this, NYX_SEL("properties"));
    }
    // Replaces the properties with a mutable copy of `properties`.
    void setProperties(NSDictionary* properties) {
        send<void>(this, NYX_SEL("setProperties:"), properties);
    }
    Ref<objc_object> propertyForKey(NSString* key) {
        return send<Ref<objc_object>>(this, NYX_SEL("propertyForKey:"), key);
    }
    Ref<objc_object> propertyForKey(std::string_view key) {
        return propertyForKey(NSString::make(key).get());
    }
    // A nil value removes the property.
    void setProperty(objc_object* value, NSString* key) {
        send<void>(this, NYX_SEL("setProperty:forKey:"), value, key);
    }
    PSCellType cellType() { return send<PSCellType>(this, NYX_SEL("cellType")); }
    void setCellType(PSCellType type) { send<void>(this, NYX_SEL("setCellType:"), type); }
    // A new reference to the borrowed target.
    Ref<objc_object> target() { return send<Ref<objc_object>>(this, NYX_SEL("target")); }
    void setTarget(objc_object* target) { send<void>(this, NYX_SEL("setTarget:"), target); }
    // The selector a button sends its target; nullptr when there is none.
    SEL buttonAction() { return send<SEL>(this, NYX_SEL("buttonAction")); }
    void setButtonAction(SEL action) { send<void>(this, NYX_SEL("setButtonAction:"), action); }
    SEL setter() { return send<SEL>(this, NYX_SEL("setter")); }
    SEL getter() { return send<SEL>(this, NYX_SEL("getter")); }
    // For a link, the PSListController subclass of the pane it opens.
    Class detailControllerClass() { return send<Class>(this, NYX_SEL("detailControllerClass")); }
    void setDetailControllerClass(Class cls) {
        send<void>(this, NYX_SEL("setDetailControllerClass:"), cls);
    }
    // The "id" property, or else the name.
    Ref<NSString> identifier() { return send<Ref<NSString>>(this, NYX_SEL("identifier")); }

protected:
    PSSpecifier() = default;
    friend class ClassBuilder<PSSpecifier>;
    friend struct PSSpecifierImp;

    Ref<NSString> name_;
    Ref<NSMutableDictionary> properties_;
    PSCellType cellType_ = PSGroupCell;
    objc_object* target_ = nullptr;
    SEL action_ = nullptr;
    SEL setter_ = nullptr;
    SEL getter_ = nullptr;
    Class detailControllerClass_ = nullptr;
};

// The specifier's value: its getter sent to its target with the specifier,
// or nil without either.
NYX_EXPORT Ref<objc_object> PSSpecifierValue(PSSpecifier* specifier);
// Sends the setter to the target with `value` and the specifier; nothing
// without either.
NYX_EXPORT void PSSpecifierSetValue(PSSpecifier* specifier, objc_object* value);
// Sends the button action to the target: with the specifier as its argument
// when the selector takes one (its name ends in ":"), without otherwise.
// Answers whether the target had that method; a target without it is left
// alone, as a tap on such a button does nothing.
NYX_EXPORT bool PSSpecifierPerformAction(PSSpecifier* specifier);
