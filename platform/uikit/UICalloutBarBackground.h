// The background of the edit menu (the callout bar); the bar's buttons are
// its subviews.
#pragma once

#include "UIView.h"

class NYX_EXPORT UICalloutBarBackground : public UIView {
public:
    static Class class_();

protected:
    UICalloutBarBackground() = default;
    friend class ClassBuilder<UICalloutBarBackground>;
};
