// Preferences, themes and the palette.
//
// Stored values are checked before use: a switch whose object cannot answer
// -boolValue is treated as absent, and so is a "theme" that is not a string
// (the theme stays "midnight"); a theme entry that is not a dictionary counts
// as no entry. Colour values of the wrong type get their fallback from
// LCPParseColorString.
#include "Palette.h"

#include "foundation/NSDictionary.h"
#include "foundation/NSFileManager.h"
#include "foundation/PropertyListObjects.h"
#include "libcolorpicker/libcolorpicker.h"
#include "tweakutils/UIColor+Larkspan.h"

#include <optional>
#include <string_view>

UIColor* bgColor = nullptr;
UIColor* darkerBgColor = nullptr;
UIColor* mainTextColor = nullptr;
UIColor* barColor = nullptr;
UIColor* incomingBubbleColor = nullptr;
UIColor* tintColor = nullptr;
NSString* theme = nullptr;

namespace nyxtone {

bool enabled = false;
bool noctisIntegration = false;
bool enableDarkKeyboard = true;
bool useCustomColors = false;

namespace {

// The preference dictionary between loadPreferences and resolvePalette.
Ref<NSDictionary> preferences;

// Globals hold one strong reference each; the previous value is released.
template <class T>
void hold(T*& global, Ref<T> value) {
    T* old = global;
    global = value.leakRef();
    if (old) {
        old->release();
    }
}

Ref<NSString> string(const char* text) {
    return NSString::make(text);
}

// Every file the add-on reads is read while Messenger launches, under the
// launch's bounds, so that no file on the device can make the launch slow
// or large (docs/addon.md).
Ref<NSDictionary> readDictionary(const char* path) {
    return foundation::readLaunchDictionary(path);
}

// The stored object's -boolValue, or nothing when it is absent or cannot
// answer it.
std::optional<bool> storedBool(NSDictionary* dict, const char* key) {
    Ref<objc_object> value = dict ? dict->objectForKey(key) : nullptr;
    if (!value || !send<bool>(value, NYX_SEL("respondsToSelector:"), NYX_SEL("boolValue"))) {
        return std::nullopt;
    }
    return send<bool>(value, NYX_SEL("boolValue"));
}

void readSwitch(NSDictionary* dict, const char* key, bool& target) {
    if (std::optional<bool> v = storedBool(dict, key)) {
        target = *v;
    }
}

bool noctisPreference(const char* preferencePath, const char* key) {
    Ref<NSDictionary> prefs = readDictionary(preferencePath);
    return prefs && storedBool(prefs.get(), key).value_or(false);
}

bool fileExists(const char* path) {
    return NSFileManager::defaultManager()->fileExistsAtPath(string(path).get());
}

Ref<UIColor> parse(NSDictionary* dict, const char* key, const char* fallback) {
    return LCPParseColorString(dict->objectForKey(key).get(), string(fallback).get());
}

// The UTF-16 units of a key's text (generalised UTF-8): one per code point,
// two for one beyond the basic plane.
unsigned long utf16Length(std::string_view utf8) {
    unsigned long units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        units += (byte & 0xC0) != 0x80 ? 1 : 0;
        units += byte >= 0xF0 ? 1 : 0;
    }
    return units;
}

// The entry of the theme file under the theme name in lower case, if any.
// Of the file only that entry becomes objects. The name is lower-cased when
// the file holds a name as long as its lower-case form could be: every code
// point lower-cases to at least one code point, so the lower-case form has
// at least half as many UTF-16 units as the name, and a name more than
// twice as long as every theme name can name none. The preference file may
// hold a theme name of megabytes, which the look-up would otherwise copy
// for nothing.
Ref<NSDictionary> themeEntry(NSString* name) {
    if (!name) {
        return nullptr;
    }
    const unsigned long length = name->length();
    Ref<NSString> lowerName;
    const auto isThemeKey = [&](std::string_view key) {
        if (length > 2 * utf16Length(key)) {
            return false;
        }
        if (!lowerName) {
            lowerName = name->lowercaseString();
        }
        return lowerName && key == lowerName->text();
    };
    std::optional<Ref<objc_object>> entry =
        foundation::readLaunchDictionaryEntry(kThemePath, isThemeKey);
    return entry ? objc_cast<NSDictionary>(std::move(*entry)) : nullptr;
}

// The built-in palette, for a theme that cannot be found.
void resolveBuiltInPalette() {
    hold(bgColor, lk_colorFromHexString(string(kDefaultBackgroundColor)));
    hold(darkerBgColor, lk_colorFromHexString(string(kDefaultBackgroundColor)));
    hold(mainTextColor, lk_colorFromHexString(string(kDefaultTextColor)));
    hold(barColor, lk_colorFromHexString(string(kDefaultBackgroundColor)));
    hold(incomingBubbleColor, lk_colorFromHexString(string(kDefaultIncomingBubbleColor)));
    hold(tintColor, lk_colorFromHexString(string(kDefaultTintColor)));
}

} // namespace

void loadPreferences() {
    hold(theme, string(kDefaultTheme));
    preferences = readDictionary(kPreferencePath);
    if (preferences) {
        readSwitch(preferences.get(), "enabled", enabled);
        if (Ref<NSString> storedTheme = objc_cast<NSString>(preferences->objectForKey("theme"))) {
            hold(theme, std::move(storedTheme));
        }
        readSwitch(preferences.get(), "noctisIntegration", noctisIntegration);
        readSwitch(preferences.get(), "enableDarkKeyboard", enableDarkKeyboard);
        readSwitch(preferences.get(), "useCustomColors", useCustomColors);
    }
    if (enabled && noctisIntegration) {
        enabled = isNoctisEnabled();
    }
}

bool isNoctisEnabled() {
    if (fileExists("/Library/MobileSubstrate/DynamicLibraries/Noctis12.dylib")) {
        return noctisPreference(
            "/var/mobile/Library/Preferences/com.laughingquoll.noctis12prefs.settings.plist",
            "enabled");
    }
    if (fileExists("/Library/MobileSubstrate/DynamicLibraries/NoctisXI.dylib")) {
        return noctisPreference("/var/mobile/Library/Preferences/com.laughingquoll.noctis.plist",
                                "LQDDarkModeEnabled");
    }
    return false;
}

void resolvePalette() {
    // Each path sets all six colours, the built-in ones only where it has
    // nothing better: making a colour that is replaced at once would cost
    // the launch an allocation and a hexadecimal scan for nothing.
    Ref<NSDictionary> prefs = std::move(preferences);
    if (useCustomColors) {
        hold(incomingBubbleColor, lk_colorFromHexString(string(kDefaultIncomingBubbleColor)));
        // No preference file reads as an empty one: every member its fallback.
        Ref<NSDictionary> custom = prefs ? prefs : NSDictionary::make({});
        hold(bgColor, parse(custom.get(), kBackgroundColorKey, kDefaultBackgroundColor));
        hold(darkerBgColor, parse(custom.get(), "secondaryColor", kDefaultBackgroundColor));
        hold(mainTextColor, parse(custom.get(), kTextColorKey, kDefaultTextColor));
        hold(barColor, parse(custom.get(), "barColor", kDefaultTextColor));
        hold(tintColor, parse(custom.get(), "tintColor", kDefaultTintColor));
        return;
    }

    // Only one file's objects are alive at a time: the launch's memory bound
    // is that of one file.
    prefs = nullptr;
    Ref<NSDictionary> entry = themeEntry(theme);
    if (!entry) {
        resolveBuiltInPalette();
        return;
    }
    NSDictionary* t = entry.get();
    hold(bgColor, parse(t, kBackgroundColorKey, kDefaultBackgroundColor));
    hold(darkerBgColor, parse(t, "secondaryColor", kDefaultBackgroundColor));
    hold(mainTextColor, parse(t, kTextColorKey, kDefaultTextColor));
    hold(barColor, parse(t, "barColor", kDefaultBackgroundColor));
    hold(tintColor, parse(t, "tintColor", kDefaultTextColor));
    hold(incomingBubbleColor, Ref<UIColor>(darkerBgColor));
}

} // namespace nyxtone
