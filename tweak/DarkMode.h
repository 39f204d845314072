// Messenger's own dark mode forced on, its theme objects given the palette's
// accent and background, and its accent colours turned into palette colours.
//
// Each replacement is one object holding the replacement function and the
// slot that receives the implementation it replaced; the replacement table
// installs them, and a replacement reaches the replaced implementation only
// through its own slot (callOriginal).
#pragma once

#include "substrate/Substrate.h"
#include "uikit/UIColor.h"

namespace nyxtone::darkmode {

using substrate::Replacement;

extern Replacement<bool (*)(objc_object*, SEL)> isOff;
extern Replacement<bool (*)(objc_object*, SEL)> usesDarkMode;
extern Replacement<void (*)(objc_object*, SEL, objc_object*)> toggleDarkModeWithSource;
extern Replacement<bool (*)(objc_object*, SEL)> darkModeEnabled;
extern Replacement<Ref<objc_object> (*)(objc_object*, SEL, bool, bool)> themeUsingM4;
extern Replacement<Ref<objc_object> (*)(objc_object*, SEL, UIColor*, UIColor*, UIColor*, UIColor*,
                                        UIColor*)>
    initWithPrimaryColor;
extern Replacement<Ref<objc_object> (*)(objc_object*, SEL, objc_object*)> objectForKey;
extern Replacement<Ref<UIColor> (*)(objc_object*, SEL, double, double, double, double)>
    colorWithRed;

} // namespace nyxtone::darkmode
