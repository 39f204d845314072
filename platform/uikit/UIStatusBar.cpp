// UIStatusBar's methods, shared with the modern status bar.
#include "UIStatusBar.h"

#include "UIStatusBarClasses.h"

Class UIStatusBar::define() {
    return UIStatusBarMethods<UIStatusBar>::define("UIStatusBar");
}
