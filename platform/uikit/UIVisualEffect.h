// UIVisualEffect: the base of the effects a visual-effect view shows
// (UIVisualEffectView.h). It carries nothing of its own.
#pragma once

#include "foundation/NSString.h"

class NYX_EXPORT UIVisualEffect : public NSObject {
public:
    static Class class_();

protected:
    UIVisualEffect() = default;
    friend class ClassBuilder<UIVisualEffect>;
};
