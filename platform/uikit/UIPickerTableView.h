// The table inside a picker view that shows one component's rows.
#pragma once

#include "UITableView.h"

class NYX_EXPORT UIPickerTableView : public UITableView {
public:
    static Class class_();

protected:
    UIPickerTableView() = default;
    friend class ClassBuilder<UIPickerTableView>;
};
