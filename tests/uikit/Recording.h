// Run-time subclasses that record what UIKit sends them, for the view tests:
// a view class whose move notifications, layoutSubviews and
// tintColorDidChange append "name.event(argument)" to one log. A view's name
// is its accessibility identifier; a nil argument reads "nil".
//
//   Ref<UIView> a = recording::view("a");
//   window->addSubview(a);
//   recording::log();   // {"a.willMoveToSuperview(W)", "a.willMoveToWindow(W)", ...}
#pragma once

#include "uikit/UIWindow.h"

#include <functional>
#include <string>
#include <vector>

namespace recording {

inline std::vector<std::string>& log() {
    static std::vector<std::string> events;
    return events;
}

inline std::string nameOf(UIView* view) {
    if (!view) {
        return "nil";
    }
    Ref<NSString> name = view->accessibilityIdentifier();
    return name ? name->text() : "?";
}

// Run by the recording layoutSubviews after it logs, when set.
inline std::function<void(UIView*)>& onLayout() {
    static std::function<void(UIView*)> hook;
    return hook;
}

inline void note(UIView* self, const std::string& event, UIView* argument = nullptr,
                 bool withArgument = false) {
    log().push_back(nameOf(self) + "." + event +
                    (withArgument ? "(" + nameOf(argument) + ")" : std::string()));
}

inline void willMoveToSuperview(UIView* self, SEL, UIView* superview) {
    note(self, "willMoveToSuperview", superview, true);
}
inline void didMoveToSuperview(UIView* self, SEL) {
    note(self, "didMoveToSuperview", self->superview(), true);
}
inline void willMoveToWindow(UIView* self, SEL, UIWindow* window) {
    // The window the view is in while told, and the one it is going to.
    note(self, "willMoveToWindow[" + nameOf(self->window()) + "]", window, true);
}
inline void didMoveToWindow(UIView* self, SEL) {
    note(self, "didMoveToWindow", self->window(), true);
}
inline void layoutSubviews(UIView* self, SEL) {
    note(self, "layoutSubviews");
    if (onLayout()) {
        onLayout()(self);
    }
}
inline void tintColorDidChange(UIView* self, SEL) {
    note(self, "tintColorDidChange");
}

inline Class viewClass() {
    static const Class cls = [] {
        Class c = objc_allocateClassPair(UIView::class_(), "RecordingView");
        class_addMethod(c, sel_registerName("willMoveToSuperview:"), &willMoveToSuperview);
        class_addMethod(c, sel_registerName("didMoveToSuperview"), &didMoveToSuperview);
        class_addMethod(c, sel_registerName("willMoveToWindow:"), &willMoveToWindow);
        class_addMethod(c, sel_registerName("didMoveToWindow"), &didMoveToWindow);
        class_addMethod(c, sel_registerName("layoutSubviews"), &layoutSubviews);
        class_addMethod(c, sel_registerName("tintColorDidChange"), &tintColorDidChange);
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

inline Ref<UIView> named(Ref<UIView> view, const char* name) {
    view->setAccessibilityIdentifier(NSString::make(name));
    return view;
}

inline Ref<UIView> view(const char* name) {
    return named(makeView<UIView>(viewClass(), CGRectMake(0, 0, 100, 100)), name);
}

inline Ref<UIWindow> window(const char* name) {
    return staticRefCast<UIWindow>(
        named(makeView<UIWindow>(UIWindow::class_(), CGRectMake(0, 0, 375, 812)), name));
}

} // namespace recording
