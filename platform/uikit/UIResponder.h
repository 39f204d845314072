// UIResponder, the base of views, view controllers, windows and the
// application: each answers the next object on its responder chain.
//
//   for (UIResponder* r = view->nextResponder(); r; r = r->nextResponder()) ...
//
// A view answers its view controller when it is that controller's root
// view, else its superview; a controller answers its view's superview; a
// window answers the application; the application answers its delegate when
// that is a responder. The base answers nil. The answer is borrowed, as the
// platform's getters answer +0: each link is an object the one before it
// keeps (its controller, superview, application or delegate), valid while
// that link holds; a caller that changes the chain on the way retains it.
//
// At most one responder of the process is the first responder, the one that
// receives typed text; it is held borrowed (a text input gives it up when it
// goes away, UITextInputTraits.h). The base cannot become first responder.
#pragma once

#include "objc/NSObject.h"

class NYX_EXPORT UIResponder : public NSObject {
public:
    static Class class_();

    UIResponder* nextResponder() { return send<UIResponder*>(this, NYX_SEL("nextResponder")); }

    bool canBecomeFirstResponder() { return send<bool>(this, NYX_SEL("canBecomeFirstResponder")); }
    // When the receiver can: the current first responder is asked to resign
    // and, when it does, the receiver takes its place. Answers whether the
    // receiver is first responder afterwards.
    bool becomeFirstResponder() { return send<bool>(this, NYX_SEL("becomeFirstResponder")); }
    // The receiver stops being first responder; YES.
    bool resignFirstResponder() { return send<bool>(this, NYX_SEL("resignFirstResponder")); }
    bool isFirstResponder() { return send<bool>(this, NYX_SEL("isFirstResponder")); }

protected:
    UIResponder() = default;
    friend class ClassBuilder<UIResponder>;
};
