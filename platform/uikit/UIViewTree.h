// How views move between superviews and windows: the steps, their order and
// the appearance settings a view takes when it enters a window (UIView.h
// documents the order). Internal to UIKit.
#pragma once

#include "UIView.h"

struct UIViewTree {
    // The nearest UIWindow among `view` and its ancestors, or nil.
    static UIWindow* windowOf(UIView* view);

    // Moves `view` to `superview` at `index` (clamped to the end), or out of
    // its superview when `superview` is nil, sending the notifications.
    static void move(UIView* view, UIView* superview, size_t index);

    // Applies to `view` every setting recorded on the appearance proxy of its
    // class or of a superclass up to UIView (the nearest class's value of a
    // setter wins), through the view's own setter, but for the settings the
    // view made itself and the setters it does not answer.
    static void applyAppearance(UIView* view);

private:
    class ApplyingAppearance;
    static void reorder(UIView* view, size_t index);
    static void detach(UIView* view);
    static void attach(UIView* view, UIView* superview, size_t index);
    template <class F>
    static void forSubtree(UIView* view, const F& visit);
};
