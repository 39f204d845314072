// The base of the views a visual-effect view is made of (its backdrop and
// its content view).
#pragma once

#include "UIView.h"

class NYX_EXPORT _UIVisualEffectSubview : public UIView {
public:
    static Class class_();

protected:
    _UIVisualEffectSubview() = default;
    friend class ClassBuilder<_UIVisualEffectSubview>;
};
