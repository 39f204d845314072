// UIResponder, the base of views, view controllers, windows and the
// application: each answers the next object on its responder chain.
//
//   for (Ref<UIResponder> r = view->nextResponder(); r; r = r->nextResponder()) ...
//
// A view answers its view controller when it is that controller's root
// view, else its superview; a controller answers its view's superview; a
// window answers the application; the application answers its delegate when
// that is a responder. The base answers nil.
#pragma once

#include "objc/NSObject.h"

class NYX_EXPORT UIResponder : public NSObject {
public:
    static Class class_();

    Ref<UIResponder> nextResponder() {
        return send<Ref<UIResponder>>(this, NYX_SEL("nextResponder"));
    }

protected:
    UIResponder() = default;
    friend class ClassBuilder<UIResponder>;
};
