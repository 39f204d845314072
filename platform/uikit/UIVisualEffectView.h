// UIVisualEffectView: a view that blurs what lies behind it. It is made of
// a backdrop (_UIVisualEffectBackdropView) and a content view
// (_UIVisualEffectContentView), both _UIVisualEffectSubview, made with the
// view and kept as its subviews in that order; callers add their views to
// the content view. The effect is an object stored as given.
#pragma once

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
    Ref<_UIVisualEffectContentView> contentView_;
};
