// The cancel part of an action sheet: a rounded white panel, held in the
// instance variable "backgroundView" and laid out over the whole view, under
// the cancel button.
#pragma once

#include "UIView.h"

class NYX_EXPORT _UIAlertControlleriOSActionSheetCancelBackgroundView : public UIView {
public:
    static Class class_();

    // The panel; made with the view and kept for its life.
    Ref<UIView> backgroundView() { return backgroundView_; }

protected:
    _UIAlertControlleriOSActionSheetCancelBackgroundView() = default;
    friend class ClassBuilder<_UIAlertControlleriOSActionSheetCancelBackgroundView>;
    friend struct _UIAlertControlleriOSActionSheetCancelBackgroundViewImp;

    Ref<UIView> backgroundView_;
};
