// UIButton's title label. It defines no methods: setTextColor: and
// textColor are UILabel's, so a replacement installed here saves UILabel's
// implementation.
#pragma once

#include "UILabel.h"

class NYX_EXPORT UIButtonLabel : public UILabel {
public:
    static Class class_();

protected:
    UIButtonLabel() = default;
    friend class ClassBuilder<UIButtonLabel>;
};
