// The content view of a visual-effect view, where callers put their views.
#pragma once

#include "_UIVisualEffectSubview.h"

class NYX_EXPORT _UIVisualEffectContentView : public _UIVisualEffectSubview {
public:
    static Class class_();

protected:
    _UIVisualEffectContentView() = default;
    friend class ClassBuilder<_UIVisualEffectContentView>;
};
