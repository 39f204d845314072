// The backdrop of a visual-effect view, which carries the blur.
#pragma once

#include "_UIVisualEffectSubview.h"

class NYX_EXPORT _UIVisualEffectBackdropView : public _UIVisualEffectSubview {
public:
    static Class class_();

protected:
    _UIVisualEffectBackdropView() = default;
    friend class ClassBuilder<_UIVisualEffectBackdropView>;
};
