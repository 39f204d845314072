// UIRemoteKeyboardWindow's class: a UIWindow in everything it does.
#include "UIRemoteKeyboardWindow.h"

#include "objc/Class.h"

Class UIRemoteKeyboardWindow::class_() {
    static const Class cls =
        ClassBuilder<UIRemoteKeyboardWindow>("UIRemoteKeyboardWindow", UIWindow::class_()).build();
    return cls;
}
