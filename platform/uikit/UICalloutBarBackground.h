// The background of the edit menu (the callout bar); the bar's buttons and
// the dividers between them are its subviews. UIKit rounds its corners by
// 8 points and cuts its contents to them (its layer's corner radius and
// masksToBounds, set when it is made); it has no background colour and
// draws its dark body itself: white 0.1 at an alpha of 0.9 over its bounds
// (UICalloutBarBackgroundDrawing.cpp, in UIKit's drawing library).
#pragma once

#include "UIView.h"

class NYX_EXPORT UICalloutBarBackground : public UIView {
public:
    static Class class_();

protected:
    UICalloutBarBackground() = default;
    friend class ClassBuilder<UICalloutBarBackground>;
    friend struct UICalloutBarBackgroundImp;
};
