// Replacements of Messenger's dark-mode switches, theme objects and the
// colour constructor.
#include "DarkMode.h"

#include "Palette.h"
#include "foundation/NSNumber.h"
#include "tweakutils/UIColor+Larkspan.h"

#include <cstring>

namespace nyxtone::darkmode {

bool isOffImp(objc_object*, SEL) {
    return false;
}
constinit decltype(isOff) isOff{&isOffImp};

bool usesDarkModeImp(objc_object*, SEL) {
    return true;
}
constinit decltype(usesDarkMode) usesDarkMode{&usesDarkModeImp};

void toggleDarkModeWithSourceImp(objc_object*, SEL, objc_object*) {}
constinit decltype(toggleDarkModeWithSource) toggleDarkModeWithSource{&toggleDarkModeWithSourceImp};

bool darkModeEnabledImp(objc_object*, SEL) {
    return true;
}
constinit decltype(darkModeEnabled) darkModeEnabled{&darkModeEnabledImp};

Ref<objc_object> themeUsingM4Imp(objc_object* self, SEL cmd, bool, bool) {
    return themeUsingM4.callOriginal(self, cmd, true, true);
}
constinit decltype(themeUsingM4) themeUsingM4{&themeUsingM4Imp};

Ref<objc_object> initWithPrimaryColorImp(objc_object* self, SEL cmd, UIColor*, UIColor* red,
                                         UIColor* green, UIColor*, UIColor*) {
    return initWithPrimaryColor.callOriginal(self, cmd, tintColor, red, green, tintColor, bgColor);
}
constinit decltype(initWithPrimaryColor) initWithPrimaryColor{&initWithPrimaryColorImp};

Ref<objc_object> objectForKeyImp(objc_object* self, SEL cmd, objc_object* key) {
    // A key that is not a string cannot equal the setting's name; asking it
    // -isEqualToString: would raise.
    NSString* name = objc_cast<NSString>(key);
    if (name && name->isEqualToString(NSString::make("dark_mode_enabled"))) {
        return NSNumber::numberWithBool(true);
    }
    return objectForKey.callOriginal(self, cmd, key);
}
constinit decltype(objectForKey) objectForKey{&objectForKeyImp};

// Runs for every colour made through the constructor, on any thread: it reads
// only the palette, which no longer changes, and makes no colour itself. The
// identity text is written into a local buffer rather than a new string.
Ref<UIColor> colorWithRedImp(objc_object* self, SEL cmd, double red, double green, double blue,
                             double alpha) {
    Ref<UIColor> created = colorWithRed.callOriginal(self, cmd, red, green, blue, alpha);
    HexForm buffer;
    const std::string_view form = lk_hexFormOfColor(created, buffer);
    if (form == "#19A3FF" || form == "#0084FF") {
        return Ref<UIColor>(tintColor);
    }
    if (form == "#333333") {
        return Ref<UIColor>(darkerBgColor);
    }
    return created;
}
constinit decltype(colorWithRed) colorWithRed{&colorWithRedImp};

} // namespace nyxtone::darkmode
