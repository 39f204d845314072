// What the simulated outside add-ons share: a class of theirs is made at run
// time as a subclass of a UIKit class found by name, the way an add-on's
// classes come into being when the loader maps it, with an initWithFrame:
// that gives each new view the add-on's own background.
//
// The libraries link UIKit, so UIKit's classes are defined (its library's
// initialisers run first) before an add-on's initialiser looks them up,
// whoever maps the add-on and whenever.
#pragma once

#include "uikit/UIView.h"

namespace outside {

// A background an outside add-on gives its views, as 8-bit components.
struct OwnBackground {
    unsigned char red, green, blue;
};

template <const char* kName, OwnBackground kBackground>
Ref<UIView> initWithOwnBackground(UIView* self, SEL cmd, CGRect frame) {
    static const Class cls = objc_getClass(kName);
    Ref<UIView> view = sendSuper<Ref<UIView>>(cls, self, cmd, frame);
    if (view) {
        view->setBackgroundColor(UIColor::colorWithRed(kBackground.red / 255.0,
                                                       kBackground.green / 255.0,
                                                       kBackground.blue / 255.0, 1.0)
                                     .get());
    }
    return view;
}

// Defines `kName` over the class called `superclass`; does nothing when that
// class is not in the process or the name is taken already.
template <const char* kName, OwnBackground kBackground>
void defineSubclass(const char* superclass) {
    Class super = objc_getClass(superclass);
    if (!super || objc_getClass(kName)) {
        return;
    }
    Class cls = objc_allocateClassPair(super, kName);
    if (!cls) {
        return;
    }
    class_addMethod(cls, sel_registerName("initWithFrame:"),
                    &initWithOwnBackground<kName, kBackground>);
    objc_registerClassPair(cls);
}

} // namespace outside
