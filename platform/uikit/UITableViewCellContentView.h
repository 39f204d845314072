// The content view of a table view cell, which holds its label and image.
#pragma once

#include "UIView.h"

class NYX_EXPORT UITableViewCellContentView : public UIView {
public:
    static Class class_();

protected:
    UITableViewCellContentView() = default;
    friend class ClassBuilder<UITableViewCellContentView>;
};
