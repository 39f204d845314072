// UIScrollView: a view whose content, of its own size, is shown through
// its bounds. The content offset is the bounds' origin, as in UIKit:
// scrolling moves the bounds and leaves the frame alone.
#pragma once

#include "UIView.h"

class NYX_EXPORT UIScrollView : public UIView {
public:
    static Class class_();

    CGPoint contentOffset() { return send<CGPoint>(this, NYX_SEL("contentOffset")); }
    void setContentOffset(CGPoint offset) {
        send<void>(this, NYX_SEL("setContentOffset:"), offset);
    }
    CGSize contentSize() { return send<CGSize>(this, NYX_SEL("contentSize")); }
    void setContentSize(CGSize size) { send<void>(this, NYX_SEL("setContentSize:"), size); }

protected:
    UIScrollView() = default;
    friend class ClassBuilder<UIScrollView>;
    friend struct UIScrollViewImp;

    CGSize contentSize_{};
};
