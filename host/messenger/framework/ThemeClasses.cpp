// Messenger's theme objects and accent colours.
#include "MessengerClasses.h"
#include "host/messenger/MessengerColors.h"
#include "objc/Class.h"

namespace messenger {
namespace {

// Makes theme objects and accent colours from fixed RGB values: themeUsingM4 picks a set by its
// two flags and hands it to this initialiser, and the getters answer the stored fields unchanged.
// The MNColors functions stand apart and use no theme. All five parameters have the same type, so
// swapping two against the selector's order would still compile and show only as wrong colours.
Ref<MIGTheme> initTheme(MIGTheme* self, SEL, UIColor* primary, UIColor* red, UIColor* green,
                        UIColor* purple, UIColor* background) {
    self->primaryColor_ = primary;
    self->redColor_ = red;
    self->greenColor_ = green;
    self->purpleColor_ = purple;
    self->backgroundColor_ = background;
    return Ref<MIGTheme>(self);
}

Ref<UIColor> primaryColor(MIGTheme* self, SEL) {
    return self->primaryColor_;
}
Ref<UIColor> redColor(MIGTheme* self, SEL) {
    return self->redColor_;
}
Ref<UIColor> greenColor(MIGTheme* self, SEL) {
    return self->greenColor_;
}
Ref<UIColor> purpleColor(MIGTheme* self, SEL) {
    return self->purpleColor_;
}
Ref<UIColor> backgroundColor(MIGTheme* self, SEL) {
    return self->backgroundColor_;
}

// The design picks the blue and the green, the mode the red and the
// background. The red and green show the flags even where the add-on
// replaces the blue and the background.
Ref<objc_object> themeUsingM4(MIGAppConfiguration*, SEL, bool usingM4, bool usingDarkMode) {
    // The class is looked up by name on each call, so MIGTheme must be registered before a theme
    // is asked for.
    Ref<NSObject> theme = send<Ref<NSObject>>(objc_getClass("MIGTheme"), NYX_SEL("alloc"));
    // M4 without dark mode, for example, gives blue 0x0084FF, green 0x31A24C, red 0xFA3E3E and a
    // white background.
    Ref<UIColor> primary = usingM4 ? rgb(0x0084FF) : rgb(0x19A3FF);
    Ref<UIColor> green = usingM4 ? rgb(0x31A24C) : rgb(0x42B72A);
    Ref<UIColor> red = usingDarkMode ? rgb(0xFF5C5C) : rgb(0xFA3E3E);
    Ref<UIColor> background = usingDarkMode ? rgb(0x000000) : rgb(0xFFFFFF);
    // Purple depends on neither flag. Its temporary lives until the whole send expression ends, so
    // the raw pointer stays valid while the initialiser runs.
    return send<Ref<objc_object>>(
        theme, NYX_SEL("initWithPrimaryColor:redColor:greenColor:purpleColor:backgroundColor:"),
        primary.get(), red.get(), green.get(), rgb(0xA033FF).get(), background.get());
}

// The same value as an M4 theme's primary colour, but a literal of its own: changing one leaves
// the other as it was.
Ref<UIColor> messengerBlue(objc_object*, SEL) {
    return rgb(0x0084FF);
}
Ref<UIColor> messengerLightBlue(objc_object*, SEL) {
    return rgb(0x19A3FF);
}
Ref<UIColor> darkGray(objc_object*, SEL) {
    return rgb(0x333333);
}
Ref<UIColor> lightBackground(objc_object*, SEL) {
    return rgb(0xF4F4F4);
}

} // namespace

Class MIGTheme::define(Class superclass) {
    // Primary and background are also registered as instance variables; red, green and purple are
    // registered only as getters.
    return ClassBuilder<MIGTheme>("MIGTheme", superclass)
        .method("initWithPrimaryColor:redColor:greenColor:purpleColor:backgroundColor:", &initTheme)
        .method("primaryColor", &primaryColor)
        .method("redColor", &redColor)
        .method("greenColor", &greenColor)
        .method("purpleColor", &purpleColor)
        .method("backgroundColor", &backgroundColor)
        .ivar<&MIGTheme::primaryColor_>("_primaryColor")
        .ivar<&MIGTheme::backgroundColor_>("_backgroundColor")
        .build();
}

Class MIGAppConfiguration::define(Class superclass) {
    return ClassBuilder<MIGAppConfiguration>("MIGAppConfiguration", superclass)
        .method("themeUsingM4:usingDarkMode:", &themeUsingM4)
        .build();
}

Class MNColors::define(Class superclass) {
    // Class methods, so the colours are asked of MNColors itself and need no instance.
    return ClassBuilder<MNColors>("MNColors", superclass)
        .classMethod("messengerBlueColor", &messengerBlue)
        .classMethod("messengerLightBlueColor", &messengerLightBlue)
        .classMethod("darkGrayColor", &darkGray)
        .classMethod("lightBackgroundColor", &lightBackground)
        .build();
}

} // namespace messenger
