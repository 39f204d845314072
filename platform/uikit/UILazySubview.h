// The subviews UIKit makes on first request (a button's title label, a
// cell's content view and labels): made once, of the given class, added to
// `parent` through addSubview:, and held by `slot` for the owner's life.
// Internal to UIKit.
#pragma once

#include "UIView.h"

template <class T>
Ref<T> lazySubview(Ref<T>& slot, Class cls, UIView* parent) {
    if (!slot) {
        slot = makeView<T>(cls);
        parent->addSubview(slot);
    }
    return slot;
}
