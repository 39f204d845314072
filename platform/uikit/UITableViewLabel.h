// The text label of a table view cell. It defines no methods:
// setTextColor: and textColor are UILabel's, so a replacement installed here
// saves UILabel's implementation.
#pragma once

#include "UILabel.h"

class NYX_EXPORT UITableViewLabel : public UILabel {
public:
    static Class class_();

protected:
    UITableViewLabel() = default;
    friend class ClassBuilder<UITableViewLabel>;
};
