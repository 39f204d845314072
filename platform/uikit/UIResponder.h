// UIResponder, the base of every view.
#pragma once

#include "objc/NSObject.h"

class NYX_EXPORT UIResponder : public NSObject {
public:
    static Class class_();

protected:
    UIResponder() = default;
    friend class ClassBuilder<UIResponder>;
};
