// UIKeyboardDockView: the strip along the keyboard's lower edge that holds
// the keyboard-switching globe and the dictation microphone. Each layout
// pass sets its background from the keyboard's render configuration: the
// keyboard's light or dark background (UIKeyboard.h).
#pragma once

#include "UIView.h"

class NYX_EXPORT UIKeyboardDockView : public UIView {
public:
    static Class class_();

protected:
    UIKeyboardDockView() = default;
    friend class ClassBuilder<UIKeyboardDockView>;
};
