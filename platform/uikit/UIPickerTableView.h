// The table inside a picker view that shows one component's rows. UIKit
// makes it clear: the table's own white (UITableView.h) is replaced in its
// initialiser, through setBackgroundColor:, so the picker shows whatever
// lies behind it and a replaced setter sees both requests.
#pragma once

#include "UITableView.h"

class NYX_EXPORT UIPickerTableView : public UITableView {
public:
    static Class class_();

protected:
    UIPickerTableView() = default;
    friend class ClassBuilder<UIPickerTableView>;
    friend struct UIPickerTableViewImp;
};
