// UIPickerView: a view of spinning wheels. Its rows are shown by a table of
// class UIPickerTableView, made with the picker and kept as its subview.
#pragma once

#include "UIPickerTableView.h"

class NYX_EXPORT UIPickerView : public UIView {
public:
    static Class class_();

    // The table that shows the picker's rows (C++ access; UIKit keeps it
    // private).
    Ref<UIPickerTableView> tableView() { return tableView_; }

protected:
    UIPickerView() = default;
    friend class ClassBuilder<UIPickerView>;
    friend struct UIPickerViewImp;

    Ref<UIPickerTableView> tableView_;
};
