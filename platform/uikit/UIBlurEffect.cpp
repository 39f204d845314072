// UIBlurEffect's methods.
#include "UIBlurEffect.h"

#include "objc/Class.h"

namespace {

// Turns a blur style into a grey level and alpha, from which a colour is built on request. The
// factory accepts known styles only and stores the style, not the colour; tintColor looks the pair
// up each time.
struct Tint {
    CGFloat white;
    CGFloat alpha;
};

constexpr Tint kExtraLight{0.97, 0.8};
constexpr Tint kLight{1.0, 0.3};
constexpr Tint kDark{0.11, 0.73};

bool isStyle(UIBlurEffectStyle style) {
    switch (style) {
    case UIBlurEffectStyleExtraLight:
    case UIBlurEffectStyleLight:
    case UIBlurEffectStyleDark:
    case UIBlurEffectStyleRegular:
    case UIBlurEffectStyleProminent:
        return true;
    default:
        return false;
    }
}

// Light and regular share the default branch: style 4 gives white 1.0 at alpha 0.3.
Tint tintOf(UIBlurEffectStyle style) {
    switch (style) {
    case UIBlurEffectStyleExtraLight:
    case UIBlurEffectStyleProminent:
        return kExtraLight;
    case UIBlurEffectStyleDark:
        return kDark;
    default:
        return kLight;
    }
}

} // namespace

struct UIBlurEffectImp {
    static Ref<UIBlurEffect> effectWithStyle(objc_object* cls, SEL, UIBlurEffectStyle style) {
        // The style numbers have a gap, so 3 yields nil, as do negatives and values above 5.
        if (!isStyle(style)) {
            return nullptr;
        }
        // Instantiates the receiving class, so a subclass gets its own kind.
        Ref<UIBlurEffect> effect = objc_new<UIBlurEffect>(static_cast<Class>(cls));
        effect->style_ = style;
        return effect;
    }
};

Ref<UIColor> UIBlurEffect::tintColor() const {
    const Tint tint = tintOf(style_);
    return UIColor::colorWithWhite(tint.white, tint.alpha);
}

Class UIBlurEffect::class_() {
    static const Class cls = ClassBuilder<UIBlurEffect>("UIBlurEffect", UIVisualEffect::class_())
                                 .classMethod("effectWithStyle:", &UIBlurEffectImp::effectWithStyle)
                                 .build();
    return cls;
}
