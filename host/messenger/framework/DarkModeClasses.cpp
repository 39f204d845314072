// Messenger's dark-mode switch, configurations and settings.
#include "MessengerClasses.h"
#include "foundation/NSNumber.h"
#include "objc/Class.h"

namespace messenger {
namespace {

// Keeps dark-mode state in four separate places: a switch's off flag, a configuration's flag, a
// settings dictionary and a settings object's own flag. No function here copies one into another,
// so changing one leaves the rest as they were. The free functions are the method bodies, and each
// define() registers them under their selectors and exposes the C++ fields as named ivars.
bool isOff(MNM4LocalSwitch* self, SEL) {
    return self->off_;
}
void setOff(MNM4LocalSwitch* self, SEL, bool off) {
    self->off_ = off;
}

bool usesDarkMode(MIGConfiguration* self, SEL) {
    return self->usesDarkMode_;
}

Ref<MIGDefaultConfiguration> sharedConfiguration(objc_object* self, SEL) {
    // Made on the first call, from whichever class received the message, and answered by every
    // later call. The leaked reference keeps it alive for the life of the process.
    static MIGDefaultConfiguration* shared =
        objc_new<MIGDefaultConfiguration>(static_cast<Class>(self)).leakRef();
    return shared;
}

// Flips the mode; the source (the screen that asked) is not used.
void toggleDarkMode(MIGDefaultConfiguration* self, SEL, objc_object*) {
    self->usesDarkMode_ = !self->usesDarkMode_;
}

Ref<MNUserSettings> standardSettings(objc_object* self, SEL) {
    // The dictionary is filled before the static is set, so even the first caller finds
    // "dark_mode_enabled" present and false.
    static MNUserSettings* shared = [&] {
        MNUserSettings* s = objc_new<MNUserSettings>(static_cast<Class>(self)).leakRef();
        s->values_ = NSMutableDictionary::dictionary();
        s->values_->setObject(NSNumber::numberWithBool(false), "dark_mode_enabled");
        return s;
    }();
    return shared;
}

Ref<objc_object> settingsObjectForKey(MNUserSettings* self, SEL, objc_object* key) {
    // Only standardSettings makes the dictionary up front. An instance made otherwise has none
    // until its first write, and until then each key reads as nil.
    return self->values_ ? self->values_->objectForKey(key) : nullptr;
}

void settingsSetObject(MNUserSettings* self, SEL, objc_object* value, objc_object* key) {
    if (!self->values_) {
        self->values_ = NSMutableDictionary::dictionary();
    }
    self->values_->setObject(value, key);
}

// The screens' question, answered from the object's own state rather than
// through MNUserSettings, so that each of the two answers only for itself.
bool darkModeEnabled(MNDarkModeSettings* self, SEL) {
    return self->darkModeEnabled_;
}

} // namespace

Class MNM4LocalSwitch::define(Class superclass) {
    return ClassBuilder<MNM4LocalSwitch>("MNM4LocalSwitch", superclass)
        .method("isOff", &isOff)
        .method("setOff:", &setOff)
        .ivar<&MNM4LocalSwitch::off_>("_off")
        .build();
}

Class MIGConfiguration::define(Class superclass) {
    return ClassBuilder<MIGConfiguration>("MIGConfiguration", superclass)
        .method("usesDarkMode", &usesDarkMode)
        .ivar<&MIGConfiguration::usesDarkMode_>("_usesDarkMode")
        .build();
}

// Adds no ivar: the toggle flips the inherited "_usesDarkMode", so MIGConfiguration must be
// registered first.
Class MIGDefaultConfiguration::define(Class superclass) {
    return ClassBuilder<MIGDefaultConfiguration>("MIGDefaultConfiguration", superclass)
        .classMethod("sharedConfiguration", &sharedConfiguration)
        .method("toggleDarkModeWithSource:", &toggleDarkMode)
        .build();
}

Class MNUserSettings::define(Class superclass) {
    return ClassBuilder<MNUserSettings>("MNUserSettings", superclass)
        .classMethod("standardSettings", &standardSettings)
        .method("objectForKey:", &settingsObjectForKey)
        .method("setObject:forKey:", &settingsSetObject)
        .ivar<&MNUserSettings::values_>("_values")
        .build();
}

// No setter is registered, so the flag changes only by writing the field or its ivar.
Class MNDarkModeSettings::define(Class superclass) {
    return ClassBuilder<MNDarkModeSettings>("MNDarkModeSettings", superclass)
        .method("darkModeEnabled", &darkModeEnabled)
        .ivar<&MNDarkModeSettings::darkModeEnabled_>("_darkModeEnabled")
        .build();
}

} // namespace messenger
