// Appearance proxies: +appearance of a view class answers one proxy object
// per class, which records the settings sent to it (the last value of each
// setter). When a view enters a window it takes, through its own setters,
// the settings recorded on the proxy of its class or of a superclass (the
// nearest class's value of each setter wins), but for the properties it set
// itself (UIViewTree.h).
//
//   UINavigationBar::appearance()->setTintColor(mainTextColor);
#pragma once

#include "NSAttributedStringKeys.h"
#include "UIBars.h"

#include <vector>

class NYX_EXPORT UIAppearance : public NSObject {
public:
    static Class class_();

    // The settings a proxy records; every one takes a single object.
    void setTitleTextAttributes(NSDictionary* attributes) {
        send<void>(this, NYX_SEL("setTitleTextAttributes:"), attributes);
    }
    void setTintColor(UIColor* color) { send<void>(this, NYX_SEL("setTintColor:"), color); }
    void setBarTintColor(UIColor* color) { send<void>(this, NYX_SEL("setBarTintColor:"), color); }
    void setBackgroundColor(UIColor* color) {
        send<void>(this, NYX_SEL("setBackgroundColor:"), color);
    }

    // The class the proxy stands for, and what was recorded for a setter
    // (nil when it was never sent, or was sent nil).
    Class customizableClass() const { return class_for_; }
    Ref<objc_object> recordedValue(SEL setter) const;
    std::vector<SEL> recordedSetters() const;
    // Every recorded setter with its value, in the order first recorded.
    std::vector<std::pair<SEL, Ref<objc_object>>> recordedSettings() const;

    static Ref<UIAppearance> appearanceForClass(Class cls);
    // The class's proxy when one was made, else nil; makes none.
    static Ref<UIAppearance> existingProxyForClass(Class cls);

private:
    UIAppearance() = default;
    friend class ClassBuilder<UIAppearance>;
    friend struct UIAppearanceImp;

    Class class_for_ = nullptr;
    std::vector<std::pair<SEL, Ref<objc_object>>> recorded_;
};
