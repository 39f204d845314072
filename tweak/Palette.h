// The palette and the switches: read once from the preference file at start,
// resolved from the built-in values, a theme or the custom colours, and
// constant afterwards, so replacements read them on any thread without a lock.
//
// The six colours and the theme name are exported under their own names;
// each holds a strong reference for the life of the process.
#pragma once

#include "nyxtone/AddOnPaths.h"
#include "uikit/UIColor.h"

extern "C" {
NYX_EXPORT extern UIColor* bgColor;
NYX_EXPORT extern UIColor* darkerBgColor;
NYX_EXPORT extern UIColor* mainTextColor;
NYX_EXPORT extern UIColor* barColor;
NYX_EXPORT extern UIColor* incomingBubbleColor;
NYX_EXPORT extern UIColor* tintColor;
NYX_EXPORT extern NSString* theme;
}

namespace nyxtone {

// Private to the library.
extern bool enabled;
extern bool noctisIntegration;
extern bool enableDarkKeyboard;
extern bool useCustomColors;

// The keys the settings panes write and the themes use for the two colours
// whose key names are the add-on's own choice, and the default background.
inline constexpr const char* kBackgroundColorKey = "backgroundColor";
inline constexpr const char* kTextColorKey = "textColor";
inline constexpr const char* kDefaultBackgroundColor = "#0b0f14";
inline constexpr const char* kDefaultTextColor = "#fdfdfd";
inline constexpr const char* kDefaultIncomingBubbleColor = "#121d27";
inline constexpr const char* kDefaultTintColor = "#63a9c3";
inline constexpr const char* kDefaultTheme = "midnight";

// Sets the theme name to "midnight", reads the switches and the theme name
// from the preference file (keeping the file's dictionary for
// resolvePalette), and applies the Noctis rule.
void loadPreferences();

// Whether the Noctis add-on is installed and switched on.
bool isNoctisEnabled();

// Sets the six colours; releases the preference dictionary kept by
// loadPreferences.
void resolvePalette();

} // namespace nyxtone
