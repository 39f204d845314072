// The conversation's media tray photos with the selected photo's edit and
// send buttons, and the message toast over the list. Built by class name, so
// a Messenger build without a class shows less.
#pragma once

#include "uikit/UIView.h"

namespace screen {

// Three photos across the gallery, each with its corners rounded in the
// gallery's black by an FBRoundedCornerView; the middle one is selected and
// shows the "Edit" and "Send" buttons, identified as
// "media-tray-cell-edit-button" and "media-tray-cell-send-button". Called
// before the gallery enters the window, so the buttons are complete when
// they arrive there.
void addMediaTrayPhotos(UIView* gallery);

// The toast telling of new messages, centred near the foot of the message
// list, made from Messenger's toast configuration.
void addMessageToast(UIView* root);

} // namespace screen
