// The simulated Messenger's classes that the add-on knows by name: its dark
// mode switches, configurations and user settings, its theme objects, and the
// factory of its accent colours. They exist once the shared framework is
// loaded; a simulated build may lack some (see Framework.cpp).
#pragma once

#include "foundation/NSDictionary.h"
#include "uikit/UIColor.h"

namespace messenger {

// A feature switch of the app's "M4" design; off until switched on.
class MNM4LocalSwitch : public NSObject {
public:
    static Class define(Class superclass);
    bool off_ = true;

protected:
    MNM4LocalSwitch() = default;
    friend class ClassBuilder<MNM4LocalSwitch>;
};

// Whether the app draws dark; the default configuration can be toggled.
class MIGConfiguration : public NSObject {
public:
    static Class define(Class superclass);
    bool usesDarkMode_ = false;

protected:
    MIGConfiguration() = default;
    friend class ClassBuilder<MIGConfiguration>;
};

class MIGDefaultConfiguration : public MIGConfiguration {
public:
    static Class define(Class superclass);

protected:
    MIGDefaultConfiguration() = default;
    friend class ClassBuilder<MIGDefaultConfiguration>;
};

// The user's own settings, answered from a stored dictionary ("_values") of
// any keys: each look-up asks that dictionary with the key it was given.
class MNUserSettings : public NSObject {
public:
    static Class define(Class superclass);
    Ref<NSMutableDictionary> values_;

protected:
    MNUserSettings() = default;
    friend class ClassBuilder<MNUserSettings>;
};

// The dark-mode setting as the app's screens ask for it, kept by the object
// itself and off until switched on.
class MNDarkModeSettings : public NSObject {
public:
    static Class define(Class superclass);
    bool darkModeEnabled_ = false;

protected:
    MNDarkModeSettings() = default;
    friend class ClassBuilder<MNDarkModeSettings>;
};

// A theme: the five colours it is built with.
class MIGTheme : public NSObject {
public:
    static Class define(Class superclass);
    Ref<UIColor> primaryColor_, redColor_, greenColor_, purpleColor_, backgroundColor_;

protected:
    MIGTheme() = default;
    friend class ClassBuilder<MIGTheme>;
};

// Builds the app's theme for a design and a mode: one MIGTheme per request,
// whose green shows the design and whose red shows the mode.
class MIGAppConfiguration : public NSObject {
public:
    static Class define(Class superclass);

protected:
    MIGAppConfiguration() = default;
    friend class ClassBuilder<MIGAppConfiguration>;
};

// The app's accent colours, made afresh through the colour constructor.
class MNColors : public NSObject {
public:
    static Class define(Class superclass);

protected:
    MNColors() = default;
    friend class ClassBuilder<MNColors>;
};

} // namespace messenger

namespace messenger {

// Builds the stretchable card images of Messenger's message cards: a
// rounded rectangle filled with the inside colour (Messenger's light green
// "#CDF1C3" until set), made resizable so that its corners stay as drawn.
// The colour is kept in "_insideColor".
class FBCardStretchableImageBuilder : public NSObject {
public:
    static Class define(Class superclass);
    Ref<UIColor> insideColor_;

    static constexpr CGFloat kSide = 24;   // points, at the screen's scale
    static constexpr CGFloat kRadius = 10; // the corners the cap insets keep

protected:
    FBCardStretchableImageBuilder() = default;
    friend class ClassBuilder<FBCardStretchableImageBuilder>;
};

// -[UIImage fb_imageColorizedWithColor:], the category Messenger's framework
// adds to UIImage: the image's shape (its alpha) filled with the colour, at
// the image's own scale. A nil colour, or an image without pixels, answers
// the image itself.
void addImageColorizing();

} // namespace messenger
