// PSSpecifier's methods and the helpers that act through its target.
#include "PSSpecifier.h"

#include "objc/Class.h"

#include <array>
#include <utility>

// Turns a pane list's cell names into type numbers, and gives a specifier its state and the calls
// that act through its target. The static functions of PSSpecifierImp hold the method bodies;
// class_() registers them under selectors, and the header's wrappers reach them by sending those
// selectors. The free functions at the end read target, getter, setter and action back from a
// specifier and send messages to the target. The name lookup is an exact, case-sensitive scan:
// both "PSListItemCell" and "PSLinkListItemCell" give 3, while an unlisted name gives -1.
PSCellType PSCellTypeFromString(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, PSCellType>, 10> kNames{{
        {"PSGroupCell", PSGroupCell},
        {"PSLinkCell", PSLinkCell},
        {"PSLinkListCell", PSLinkListCell},
        {"PSListItemCell", PSListItemCell},
        {"PSTitleValueCell", PSTitleValueCell},
        {"PSSwitchCell", PSSwitchCell},
        {"PSStaticTextCell", PSStaticTextCell},
        {"PSEditTextCell", PSEditTextCell},
        {"PSButtonCell", PSButtonCell},
        {"PSLinkListItemCell", PSListItemCell},
    }};
    for (const auto& [text, type] : kNames) {
        if (text == name) {
            return type;
        }
    }
    return -1;
}

struct PSSpecifierImp {
    // The last argument, the edit flag, is accepted for the selector's sake and dropped. The
    // button action stays null until setButtonAction, and the properties stay null until first
    // asked for or set.
    static Ref<PSSpecifier> preferenceSpecifierNamed(Class cls, SEL, NSString* name,
                                                     objc_object* target, SEL setter, SEL getter,
                                                     Class detail, PSCellType cell, bool) {
        Ref<PSSpecifier> s = objc_new<PSSpecifier>(cls);
        s->name_ = name;
        // A plain pointer that keeps nothing alive: the target must outlive its use here, or be
        // cleared with setTarget(nullptr).
        s->target_ = target;
        s->setter_ = setter;
        s->getter_ = getter;
        s->detailControllerClass_ = detail;
        s->cellType_ = cell;
        return s;
    }
    static Ref<PSSpecifier> groupSpecifierWithName(Class cls, SEL, NSString* name) {
        // With no target, getter or setter, a group reads as nil through PSSpecifierValue and
        // ignores PSSpecifierSetValue.
        return preferenceSpecifierNamed(cls, nullptr, name, nullptr, nullptr, nullptr, nullptr,
                                        PSGroupCell, false);
    }
    static Ref<NSString> name(PSSpecifier* self, SEL) { return self->name_; }
    static void setName(PSSpecifier* self, SEL, NSString* name) { self->name_ = name; }
    // Makes the dictionary on first use and stores it, so later calls answer the same object and
    // changes made through it are seen by propertyForKey.
    static Ref<NSMutableDictionary> properties(PSSpecifier* self, SEL) {
        if (!self->properties_) {
            self->properties_ = NSMutableDictionary::dictionary();
        }
        return self->properties_;
    }
    static void setProperties(PSSpecifier* self, SEL, NSDictionary* properties) {
        // A dictionary obtained earlier from properties() is detached by this: changing it no
        // longer affects the specifier. Nil leaves an empty dictionary.
        self->properties_ = properties ? NSMutableDictionary::dictionaryWithDictionary(properties)
                                       : NSMutableDictionary::dictionary();
    }
    static Ref<objc_object> propertyForKey(PSSpecifier* self, SEL, NSString* key) {
        // Reading does not create the dictionary; without one, every key is nil.
        return self->properties_ ? self->properties_->objectForKey(key) : nullptr;
    }
    static void setProperty(PSSpecifier* self, SEL, objc_object* value, NSString* key) {
        // Goes through properties() so that the first property set on a new specifier has a
        // dictionary to land in.
        Ref<NSMutableDictionary> all = properties(self, nullptr);
        if (value) {
            all->setObject(value, key);
        } else {
            all->removeObjectForKey(key);
        }
    }
    static PSCellType cellType(PSSpecifier* self, SEL) { return self->cellType_; }
    static void setCellType(PSSpecifier* self, SEL, PSCellType type) { self->cellType_ = type; }
    static Ref<objc_object> target(PSSpecifier* self, SEL) {
        return Ref<objc_object>(self->target_);
    }
    static void setTarget(PSSpecifier* self, SEL, objc_object* target) { self->target_ = target; }
    static SEL buttonAction(PSSpecifier* self, SEL) { return self->action_; }
    static void setButtonAction(PSSpecifier* self, SEL, SEL action) { self->action_ = action; }
    static SEL setter(PSSpecifier* self, SEL) { return self->setter_; }
    static SEL getter(PSSpecifier* self, SEL) { return self->getter_; }
    static Class detailControllerClass(PSSpecifier* self, SEL) {
        return self->detailControllerClass_;
    }
    static void setDetailControllerClass(PSSpecifier* self, SEL, Class cls) {
        self->detailControllerClass_ = cls;
    }
    static Ref<NSString> identifier(PSSpecifier* self, SEL) {
        Ref<NSString> given =
            objc_cast<NSString>(propertyForKey(self, nullptr, NSString::make("id").get()));
        // Only nil falls back to the name, so an empty "id" string is still the identifier.
        return given ? given : self->name_;
    }
};

Class PSSpecifier::class_() {
    // Built once, on the first call. Each selector text must match the one the header's wrapper
    // sends, and each function's parameters after self and SEL must match what that wrapper
    // passes.
    static const Class cls =
        ClassBuilder<PSSpecifier>("PSSpecifier", NSObject::class_())
            .classMethod("preferenceSpecifierNamed:target:set:get:detail:cell:edit:",
                         &PSSpecifierImp::preferenceSpecifierNamed)
            .classMethod("groupSpecifierWithName:", &PSSpecifierImp::groupSpecifierWithName)
            .method("name", &PSSpecifierImp::name)
            .method("setName:", &PSSpecifierImp::setName)
            .method("properties", &PSSpecifierImp::properties)
            .method("setProperties:", &PSSpecifierImp::setProperties)
            .method("propertyForKey:", &PSSpecifierImp::propertyForKey)
            .method("setProperty:forKey:", &PSSpecifierImp::setProperty)
            .method("cellType", &PSSpecifierImp::cellType)
            .method("setCellType:", &PSSpecifierImp::setCellType)
            .method("target", &PSSpecifierImp::target)
            .method("setTarget:", &PSSpecifierImp::setTarget)
            .method("buttonAction", &PSSpecifierImp::buttonAction)
            .method("setButtonAction:", &PSSpecifierImp::setButtonAction)
            .method("setter", &PSSpecifierImp::setter)
            .method("getter", &PSSpecifierImp::getter)
            .method("detailControllerClass", &PSSpecifierImp::detailControllerClass)
            .method("setDetailControllerClass:", &PSSpecifierImp::setDetailControllerClass)
            .method("identifier", &PSSpecifierImp::identifier)
            .ivar<&PSSpecifier::name_>("name")
            .ivar<&PSSpecifier::properties_>("_properties")
            .build();
    return cls;
}

Ref<objc_object> PSSpecifierValue(PSSpecifier* specifier) {
    // A null specifier leaves the target null, so the test below returns before the specifier is
    // dereferenced. The reference also holds the target during the call.
    Ref<objc_object> target = specifier ? specifier->target() : nullptr;
    if (!target || !specifier->getter()) {
        return nullptr;
    }
    return send<Ref<objc_object>>(target.get(), specifier->getter(), specifier);
}

void PSSpecifierSetValue(PSSpecifier* specifier, objc_object* value) {
    Ref<objc_object> target = specifier ? specifier->target() : nullptr;
    if (!target || !specifier->setter()) {
        return;
    }
    // The value goes before the specifier, the order of "setPreferenceValue:specifier:". A nil
    // value is passed on.
    send<void>(target.get(), specifier->setter(), value, specifier);
}

bool PSSpecifierPerformAction(PSSpecifier* specifier) {
    Ref<objc_object> target = specifier ? specifier->target() : nullptr;
    SEL action = specifier ? specifier->buttonAction() : nullptr;
    if (!target || !action || !class_respondsToSelector(object_getClass(target.get()), action)) {
        return false;
    }
    const std::string_view name = sel_getName(action);
    // The argument follows the selector's spelling: "reset:" is sent with the specifier, "reset"
    // with nothing.
    if (name.ends_with(':')) {
        send<void>(target, action, specifier);
    } else {
        send<void>(target, action);
    }
    // True says that the action was sent; any result of the action is ignored.
    return true;
}
