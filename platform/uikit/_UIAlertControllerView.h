// An alert controller's view: it fills the window over the presenting
// controller's content, dims it, and places its first subview (the alert's
// card, or the action sheet with its cancel part) in the middle of the
// screen for an alert and at the foot of the screen for an action sheet.
#pragma once

#include "UIView.h"

class NYX_EXPORT _UIAlertControllerView : public UIView {
public:
    static Class class_();

    // Where the content goes: the foot of the screen (an action sheet) or the
    // middle (an alert). Set by the controller that makes the view.
    void setPlacesContentAtFoot(bool foot) { placesContentAtFoot_ = foot; }

protected:
    _UIAlertControllerView() = default;
    friend class ClassBuilder<_UIAlertControllerView>;
    friend struct _UIAlertControllerViewImp;

    bool placesContentAtFoot_ = false;
};
