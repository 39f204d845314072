// The text label of a table view's section header or footer. It defines
// no methods: setTextColor: and textColor are UILabel's, so a replacement
// installed here saves UILabel's implementation.
#pragma once

#include "UILabel.h"

class NYX_EXPORT _UITableViewHeaderFooterViewLabel : public UILabel {
public:
    static Class class_();

protected:
    _UITableViewHeaderFooterViewLabel() = default;
    friend class ClassBuilder<_UITableViewHeaderFooterViewLabel>;
};
