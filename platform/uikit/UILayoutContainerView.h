// The view of a container controller (a navigation controller): at each
// layout pass it has its controller place the bar and the content.
#pragma once

#include "UIView.h"

class NYX_EXPORT UILayoutContainerView : public UIView {
public:
    static Class class_();

protected:
    UILayoutContainerView() = default;
    friend class ClassBuilder<UILayoutContainerView>;
    friend struct UILayoutContainerViewImp;
};
