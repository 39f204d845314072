// Messenger's own dark mode forced on, its theme objects given the palette's
// accent and background, and its accent colours turned into palette colours.
#pragma once

#include "uikit/UIColor.h"

namespace nyxtone::darkmode {

bool isOff(objc_object* self, SEL cmd);
bool usesDarkMode(objc_object* self, SEL cmd);
void toggleDarkModeWithSource(objc_object* self, SEL cmd, objc_object* source);
bool darkModeEnabled(objc_object* self, SEL cmd);
Ref<objc_object> themeUsingM4(objc_object* self, SEL cmd, bool usingM4, bool usingDarkMode);
Ref<objc_object> initWithPrimaryColor(objc_object* self, SEL cmd, UIColor* primary, UIColor* red,
                                      UIColor* green, UIColor* purple, UIColor* background);
Ref<objc_object> objectForKey(objc_object* self, SEL cmd, objc_object* key);
Ref<UIColor> colorWithRed(objc_object* self, SEL cmd, double red, double green, double blue,
                          double alpha);

// The slots: what each method was before its replacement.
extern bool (*origIsOff)(objc_object*, SEL);
extern bool (*origUsesDarkMode)(objc_object*, SEL);
extern void (*origToggleDarkModeWithSource)(objc_object*, SEL, objc_object*);
extern bool (*origDarkModeEnabled)(objc_object*, SEL);
extern Ref<objc_object> (*origThemeUsingM4)(objc_object*, SEL, bool, bool);
extern Ref<objc_object> (*origInitWithPrimaryColor)(objc_object*, SEL, UIColor*, UIColor*, UIColor*,
                                                    UIColor*, UIColor*);
extern Ref<objc_object> (*origObjectForKey)(objc_object*, SEL, objc_object*);
extern Ref<UIColor> (*origColorWithRed)(objc_object*, SEL, double, double, double, double);

} // namespace nyxtone::darkmode
