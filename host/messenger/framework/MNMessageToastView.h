// MNMessageToastView: a toast over the message list, as its configuration
// says: -initWithConfiguration: makes the view the size of the configuration's
// background image (171 × 31 points without one), with that image in an image
// view filling it and the configuration's title centred over it in white.
// The view asks the configuration once, when it is made, and keeps neither.
#pragma once

#include "uikit/UIView.h"

namespace messenger {

class MNMessageToastView : public UIView {
public:
    static Class define(Class superclass);

protected:
    MNMessageToastView() = default;
    friend class ClassBuilder<MNMessageToastView>;
};

} // namespace messenger
