// FBRoundedCornerView: a view laid over a picture to round its corners. It
// paints the four corners outside a rounded rectangle of its bounds in its
// colour, the colour of what lies around the picture, and leaves the rest
// clear. It has no background of its own and no colour until one is set
// (-setColor:, kept in "_color"); without a colour it draws nothing.
#pragma once

#include "uikit/UIView.h"

namespace messenger {

class FBRoundedCornerView : public UIView {
public:
    static Class define(Class superclass);

    static constexpr CGFloat kRadius = 10; // points

    Ref<UIColor> color_;

protected:
    FBRoundedCornerView() = default;
    friend class ClassBuilder<FBRoundedCornerView>;
};

} // namespace messenger
