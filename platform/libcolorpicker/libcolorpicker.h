// The colour-picker library's parsing of stored colour strings, as settings
// panes save them and add-ons read them back.
//
//   Ref<UIColor> c = LCPParseColorString(prefs->objectForKey(key), "#121d27"_ns);
#pragma once

#include "uikit/UIColor.h"

#include <string_view>

// Always answers a colour. `stored` is the object kept under a preference key
// (nil when the key is absent); when it is a string of one of these forms,
// with or without the leading "#" and in either case, it gives that colour:
//
//   "#RRGGBB"         e.g. "#FF8000"
//   "#RGB"            each digit doubled: "#F80" is "#FF8800"
//   "#RRGGBB:alpha"   "#RGB:alpha" too; alpha is a decimal from 0 to 1 ("0.5", ".5", "1")
//
// Anything else (nil, a non-string object, a string of another form) gives
// the colour of `fallback`, parsed the same way; a nil or malformed fallback
// gives opaque black. Every colour is made with
// +[UIColor colorWithRed:green:blue:alpha:], sent as a message.
NYX_EXPORT Ref<UIColor> LCPParseColorString(objc_object* stored, NSString* fallback);

// Whether `text` is one of the forms above, that is, whether
// LCPParseColorString gives its colour rather than the fallback's.
NYX_EXPORT bool LCPColorStringIsValid(std::string_view text);
