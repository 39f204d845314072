// The content view of a table view's section header or footer, which holds
// its label. Laying out places the label (of class
// _UITableViewHeaderFooterViewLabel, the first such subview) 16 points in
// from either side, 20 points high, its bottom 6 points above the content
// view's (at the top when the view is lower than that); other subviews keep
// their frames. It has no background of its own.
#pragma once

#include "UIView.h"

class NYX_EXPORT _UITableViewHeaderFooterContentView : public UIView {
public:
    static Class class_();

    static constexpr CGFloat kLabelInset = 16;
    static constexpr CGFloat kLabelHeight = 20;
    static constexpr CGFloat kLabelBottom = 6;

protected:
    _UITableViewHeaderFooterContentView() = default;
    friend class ClassBuilder<_UITableViewHeaderFooterContentView>;
};
