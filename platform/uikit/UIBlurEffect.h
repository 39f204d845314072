// UIBlurEffect: the blur of a visual-effect view, in one of UIKit's styles.
// A visual-effect view given one lays the style's tint over its backdrop:
//
//   Ref<UIBlurEffect> light = UIBlurEffect::effectWithStyle(UIBlurEffectStyleLight);
//   effectView->setEffect(light.get());   // a translucent white over what lies behind
//
// The tints (grey level and alpha, made with +colorWithWhite:alpha:):
//   extra light  0.97, 0.8      light  1.0, 0.3      dark  0.11, 0.73
// The regular style tints as the light one and the prominent style as the
// extra light one. An effect is immutable; each call makes a new one.
#pragma once

#include "UIColor.h"
#include "UIVisualEffect.h"

using UIBlurEffectStyle = long;
inline constexpr UIBlurEffectStyle UIBlurEffectStyleExtraLight = 0;
inline constexpr UIBlurEffectStyle UIBlurEffectStyleLight = 1;
inline constexpr UIBlurEffectStyle UIBlurEffectStyleDark = 2;
inline constexpr UIBlurEffectStyle UIBlurEffectStyleRegular = 4;
inline constexpr UIBlurEffectStyle UIBlurEffectStyleProminent = 5;

class NYX_EXPORT UIBlurEffect : public UIVisualEffect {
public:
    static Class class_();

    // Nil for a value that names no style.
    static Ref<UIBlurEffect> effectWithStyle(UIBlurEffectStyle style) {
        return send<Ref<UIBlurEffect>>(class_(), NYX_SEL("effectWithStyle:"), style);
    }

    // The colour the style lays over the backdrop, made afresh (C++ access
    // for the visual-effect view; UIKit keeps it private).
    Ref<UIColor> tintColor() const;

protected:
    UIBlurEffect() = default;
    friend class ClassBuilder<UIBlurEffect>;
    friend struct UIBlurEffectImp;

    UIBlurEffectStyle style_ = UIBlurEffectStyleLight;
};
