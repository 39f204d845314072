// The content view of a table view's section header or footer, which holds
// its label.
#pragma once

#include "UIView.h"

class NYX_EXPORT _UITableViewHeaderFooterContentView : public UIView {
public:
    static Class class_();

protected:
    _UITableViewHeaderFooterContentView() = default;
    friend class ClassBuilder<_UITableViewHeaderFooterContentView>;
};
