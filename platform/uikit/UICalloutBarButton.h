// A button of the edit menu (the callout bar).
#pragma once

#include "UIButton.h"

class NYX_EXPORT UICalloutBarButton : public UIButton {
public:
    static Class class_();

protected:
    UICalloutBarButton() = default;
    friend class ClassBuilder<UICalloutBarButton>;
};
