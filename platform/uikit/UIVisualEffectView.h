// UIVisualEffectView: a view that blurs what lies behind it. It is made of
// a backdrop (_UIVisualEffectBackdropView) and a content view
// (_UIVisualEffectContentView), both _UIVisualEffectSubview, made with the
// view and kept as its subviews in that order; callers add their views to
// the content view. Neither has a background of its own, so a view without
// an effect shows nothing.
//
//   Ref<UIVisualEffectView> panel = makeView<UIVisualEffectView>(UIVisualEffectView::class_());
//   panel->setEffect(UIBlurEffect::effectWithStyle(UIBlurEffectStyleLight).get());
//
// A blur effect (UIBlurEffect.h) adds a third part between the two: a plain
// _UIVisualEffectSubview whose background, set through setBackgroundColor:,
// is the style's tint, so that a replaced setter sees UIKit's request. A
// new effect replaces that part; an effect that is no blur (nil, or
// another object, stored as given) leaves none. Every part fills the view.
// The backdrop does not blur what lies behind in drawings: it draws
// nothing, and what shows is the tint over the views behind.
#pragma once

#include "UIBlurEffect.h"
#include "_UIVisualEffectBackdropView.h"
#include "_UIVisualEffectContentView.h"

class NYX_EXPORT UIVisualEffectView : public UIView {
public:
    static Class class_();

    Ref<UIVisualEffectView> initWithEffect(NSObject* effect) {
        return send<Ref<UIVisualEffectView>>(this, NYX_SEL("initWithEffect:"), effect);
    }
    Ref<UIView> contentView() { return send<Ref<UIView>>(this, NYX_SEL("contentView")); }
    Ref<NSObject> effect() { return send<Ref<NSObject>>(this, NYX_SEL("effect")); }
    void setEffect(NSObject* effect) { send<void>(this, NYX_SEL("setEffect:"), effect); }

protected:
    UIVisualEffectView() = default;
    friend class ClassBuilder<UIVisualEffectView>;
    friend struct UIVisualEffectViewImp;

    Ref<NSObject> effect_;
    Ref<_UIVisualEffectBackdropView> backdrop_;
    Ref<_UIVisualEffectSubview> tint_;
    Ref<_UIVisualEffectContentView> contentView_;
};
