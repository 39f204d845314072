// The light, frosted backdrop behind an alert's or an action sheet's
// content: each part of the alert (its header, its buttons) lies on one,
// as a sibling placed just below it.
#pragma once

#include "UIView.h"

class NYX_EXPORT _UIDimmingKnockoutBackdropView : public UIView {
public:
    static Class class_();

protected:
    _UIDimmingKnockoutBackdropView() = default;
    friend class ClassBuilder<_UIDimmingKnockoutBackdropView>;
    friend struct _UIDimmingKnockoutBackdropViewImp;
};
