// UITableView: a scroll view of rows. A new table sets its own background
// to white through setBackgroundColor:, as UIKit's does, so that a replaced
// setter sees it.
#pragma once

#include "UIScrollView.h"

using UITableViewStyle = long;
inline constexpr UITableViewStyle UITableViewStylePlain = 0;
inline constexpr UITableViewStyle UITableViewStyleGrouped = 1;

class NYX_EXPORT UITableView : public UIScrollView {
public:
    static Class class_();

    Ref<UITableView> initWithFrame(CGRect frame, UITableViewStyle style) {
        return send<Ref<UITableView>>(this, NYX_SEL("initWithFrame:style:"), frame, style);
    }
    UITableViewStyle style() { return send<UITableViewStyle>(this, NYX_SEL("style")); }
    CGFloat rowHeight() { return send<CGFloat>(this, NYX_SEL("rowHeight")); }
    void setRowHeight(CGFloat height) { send<void>(this, NYX_SEL("setRowHeight:"), height); }

protected:
    UITableView() = default;
    friend class ClassBuilder<UITableView>;
    friend struct UITableViewImp;

    UITableViewStyle style_ = UITableViewStylePlain;
    CGFloat rowHeight_ = 44;
};
