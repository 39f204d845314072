// Replacements of Messenger's dark-mode switches, theme objects and the
// colour constructor.
#include "DarkMode.h"

#include "Palette.h"
#include "foundation/NSNumber.h"
#include "tweakutils/UIColor+Larkspan.h"

#include <cstring>

namespace nyxtone::darkmode {

bool (*origIsOff)(objc_object*, SEL) = nullptr;
bool (*origUsesDarkMode)(objc_object*, SEL) = nullptr;
void (*origToggleDarkModeWithSource)(objc_object*, SEL, objc_object*) = nullptr;
bool (*origDarkModeEnabled)(objc_object*, SEL) = nullptr;
Ref<objc_object> (*origThemeUsingM4)(objc_object*, SEL, bool, bool) = nullptr;
Ref<objc_object> (*origInitWithPrimaryColor)(objc_object*, SEL, UIColor*, UIColor*, UIColor*,
                                             UIColor*, UIColor*) = nullptr;
Ref<objc_object> (*origObjectForKey)(objc_object*, SEL, objc_object*) = nullptr;
Ref<UIColor> (*origColorWithRed)(objc_object*, SEL, double, double, double, double) = nullptr;

bool isOff(objc_object*, SEL) {
    return false;
}

bool usesDarkMode(objc_object*, SEL) {
    return true;
}

void toggleDarkModeWithSource(objc_object*, SEL, objc_object*) {}

bool darkModeEnabled(objc_object*, SEL) {
    return true;
}

Ref<objc_object> themeUsingM4(objc_object* self, SEL cmd, bool, bool) {
    return origThemeUsingM4(self, cmd, true, true);
}

Ref<objc_object> initWithPrimaryColor(objc_object* self, SEL cmd, UIColor*, UIColor* red,
                                      UIColor* green, UIColor*, UIColor*) {
    return origInitWithPrimaryColor(self, cmd, tintColor, red, green, tintColor, bgColor);
}

Ref<objc_object> objectForKey(objc_object* self, SEL cmd, objc_object* key) {
    // A key that is not a string cannot equal the setting's name; asking it
    // -isEqualToString: would raise.
    NSString* name = objc_cast<NSString>(key);
    if (name && name->isEqualToString(NSString::make("dark_mode_enabled"))) {
        return NSNumber::numberWithBool(true);
    }
    return origObjectForKey(self, cmd, key);
}

// Runs for every colour made through the constructor, on any thread: it reads
// only the palette, which no longer changes, and makes no colour itself. The
// identity text is written into a local buffer rather than a new string.
Ref<UIColor> colorWithRed(objc_object* self, SEL cmd, double red, double green, double blue,
                          double alpha) {
    Ref<UIColor> created = origColorWithRed(self, cmd, red, green, blue, alpha);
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

} // namespace nyxtone::darkmode
