// UIRemoteKeyboardWindow: the window the keyboard lives in, over the app's
// windows and as large as the screen; clear but for the keyboard. It is
// shown while the keyboard is up and never becomes the key window.
#pragma once

#include "UIWindow.h"

class NYX_EXPORT UIRemoteKeyboardWindow : public UIWindow {
public:
    static Class class_();

protected:
    UIRemoteKeyboardWindow() = default;
    friend class ClassBuilder<UIRemoteKeyboardWindow>;
};
