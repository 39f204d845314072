// The choice of status bar class and the look-up hook that defines it.
#include "UIStatusBarClasses.h"

#include "UIDevice.h"
#include "UIScreen.h"
#include "UIStatusBar.h"
#include "_UIStatusBar.h"
#include "objc/NoDestructor.h"

#include <cstring>
#include <mutex>

namespace {

// Picks one of two status bar classes by the system's major version and defines it lazily. A
// look-up by name through the hook and a direct call both end in UIStatusBarSystemClass, which
// defines the class once under the lock and then runs the addition waiting for it.
constexpr int kFirstModernSystem = 13;
constexpr CGFloat kHeight = 44;

objc_hook_getClass previousHook = nullptr;

// Guards the class and the addition waiting for it.
std::mutex& definitionLock() {
    static NoDestructor<std::mutex> lock;
    return *lock;
}
Class definedClass = nullptr;
void (*pendingAddition)(Class) = nullptr;

bool isStatusBarName(const char* name) {
    return std::strcmp(name, "UIStatusBar") == 0 || std::strcmp(name, "_UIStatusBar") == 0;
}

// On system 12, "UIStatusBar" yields the class, while "_UIStatusBar" returns false and leaves
// outClass untouched. Either name triggers the definition; other names go to the hook installed
// earlier, if there is one.
bool lookUp(const char* name, Class* outClass) {
    if (!isStatusBarName(name)) {
        return previousHook && previousHook(name, outClass);
    }
    Class cls = UIStatusBarSystemClass();
    if (std::strcmp(class_getName(cls), name) != 0) {
        return false;
    }
    *outClass = cls;
    return true;
}

} // namespace

Class UIStatusBarSystemClass() {
    std::lock_guard guard(definitionLock());
    if (!definedClass) {
        definedClass = UIDeviceSystemMajorVersion() < kFirstModernSystem ? UIStatusBar::define()
                                                                         : _UIStatusBar::define();
        // Runs before the lock is released, so no caller gets the class without the addition. The
        // addition must not call UIStatusBarSystemClass: the mutex is not recursive.
        if (pendingAddition) {
            pendingAddition(definedClass);
            pendingAddition = nullptr;
        }
    }
    return definedClass;
}

void UIStatusBarWhenDefined(void (*addition)(Class cls)) {
    std::lock_guard guard(definitionLock());
    if (definedClass) {
        addition(definedClass);
        return;
    }
    pendingAddition = addition;
}

Ref<UIView> UIStatusBarMake() {
    const CGFloat width = UIScreen::mainScreen()->bounds().size.width;
    return makeView<UIView>(UIStatusBarSystemClass(), CGRectMake(0, 0, width, kHeight));
}

void UIStatusBarInstallClassHook() {
    objc_setHook_getClass(&lookUp, &previousHook);
}
