// UIScreen: the device's main screen, its size in points and its scale
// (pixels per point).
//
//   CGFloat scale = UIScreen::mainScreen()->scale();   // 2 or 3
//
// The scale is a device setting: the integer under "scale" in the property
// list /Library/Device/Screen.plist of the device. 3 gives 3; anything else,
// and no file, gives 2. It is read again when the device root changes.
#pragma once

#include "coregraphics/CGGeometry.h"
#include "objc/NSObject.h"

#include <string>

class NYX_EXPORT UIScreen : public NSObject {
public:
    static Class class_();

    static constexpr const char* kSettingPath = "/Library/Device/Screen.plist";
    static constexpr const char* kScaleKey = "scale";

    static Ref<UIScreen> mainScreen() {
        return send<Ref<UIScreen>>(class_(), NYX_SEL("mainScreen"));
    }
    CGFloat scale() { return send<CGFloat>(this, NYX_SEL("scale")); }
    // 375 by 812 points, origin zero.
    CGRect bounds() { return send<CGRect>(this, NYX_SEL("bounds")); }

private:
    UIScreen() = default;
    friend class ClassBuilder<UIScreen>;
    friend struct UIScreenImp;

    std::string rootRead_;
    bool read_ = false;
    CGFloat scale_ = 2;
};
