// _UIStatusBar's methods, shared with the legacy status bar.
#include "_UIStatusBar.h"

#include "UIStatusBarClasses.h"

Class _UIStatusBar::define() {
    return UIStatusBarMethods<_UIStatusBar>::define("_UIStatusBar");
}
