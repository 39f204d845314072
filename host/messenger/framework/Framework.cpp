// FBSharedDynamicFramework: defines Messenger's classes when it is loaded.
//
// A simulated Messenger build may lack some classes: the framework's
// Info.plist lists them under "NXSimulatedMissingClasses", and those classes,
// with their subclasses, are not defined.
#include "ControlClasses.h"
#include "BarClasses.h"
#include "MessengerClasses.h"
#include "RichTextClasses.h"
#include "RoundedRectClasses.h"
#include "ViewClasses.h"
#include "foundation/Device.h"
#include "foundation/NSBundle.h"

#include <set>
#include <string>

namespace messenger {
namespace {

// Runs once as the framework loads: it reads the names to leave out from the bundle this code sits
// in, then walks the definition tables in order and registers the remaining classes. The set of
// names is built first and shared by all the tables. Superclasses are looked up by name as each
// entry is reached, so order within and between tables matters.
std::set<std::string> missingClasses() {
    std::set<std::string> missing;
    // The address of a function in this image finds the framework's own file, not the host app's.
    std::optional<std::string> file =
        device::imageDevicePath(reinterpret_cast<const void*>(&missingClasses));
    if (!file) {
        return missing;
    }
    // Cutting at the last slash turns a path such as "/a/F.framework/F" into "/a/F.framework", the
    // bundle's folder.
    std::optional<std::string> folder = device::normalise(file->substr(0, file->find_last_of('/')));
    Ref<NSBundle> bundle = folder ? NSBundle::bundleWithPath(NSString::make(*folder)) : nullptr;
    Ref<objc_object> list =
        bundle ? bundle->objectForInfoDictionaryKey(NSString::make("NXSimulatedMissingClasses"))
               : nullptr;
    // A value that is not an array leaves the set empty, and elements that are not strings are
    // passed over.
    if (NSArray* names = objc_cast<NSArray>(list.get())) {
        for (const auto& name : names->elements()) {
            if (NSString* s = objc_cast<NSString>(name.get())) {
                missing.insert(s->text());
            }
        }
    }
    return missing;
}

// MIGConfiguration must stand before MIGDefaultConfiguration, which would otherwise find no
// superclass and be skipped.
const ClassDefinition kClasses[] = {
    {"MNM4LocalSwitch", "NSObject", &MNM4LocalSwitch::define},
    {"MIGConfiguration", "NSObject", &MIGConfiguration::define},
    {"MIGDefaultConfiguration", "MIGConfiguration", &MIGDefaultConfiguration::define},
    {"MNUserSettings", "NSObject", &MNUserSettings::define},
    {"MNDarkModeSettings", "NSObject", &MNDarkModeSettings::define},
    {"MIGTheme", "NSObject", &MIGTheme::define},
    {"MIGAppConfiguration", "NSObject", &MIGAppConfiguration::define},
    {"MNColors", "NSObject", &MNColors::define},
    {"FBCardStretchableImageBuilder", "NSObject", &FBCardStretchableImageBuilder::define},
};

// A class whose superclass is missing is missing too.
void define(std::span<const ClassDefinition> definitions, const std::set<std::string>& missing) {
    for (const ClassDefinition& d : definitions) {
        Class superclass = objc_getClass(d.superclass);
        // With only MIGConfiguration listed as missing, MIGDefaultConfiguration is skipped too,
        // because its superclass lookup gives nil.
        if (!missing.contains(d.name) && superclass) {
            d.define(superclass);
        }
    }
}

bool defineClasses() {
    const std::set<std::string> missing = missingClasses();
    define(kClasses, missing);
    define(richTextClassDefinitions(), missing);
    define(viewClassDefinitions(), missing);
    define(controlClassDefinitions(), missing);
    define(barClassDefinitions(), missing);
    define(roundedRectClassDefinitions(), missing);
    // This adds a method to the existing UIImage class, so the missing list does not affect it.
    addImageColorizing();
    return true;
}

// Initialising this constant is what runs defineClasses at load; nothing reads its value.
[[maybe_unused]] const bool defined = defineClasses();

} // namespace
} // namespace messenger
