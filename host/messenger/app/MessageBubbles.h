// Messenger's message bubbles: a view per message whose background is a
// stretchable rounded-rectangle image made from an FBRoundedRectImageSpec
// (incoming "#F0F0F0", outgoing Messenger's blue, the corners outside the
// shape clear), in an image view that fills the bubble.
//
//   Ref<UIView> bubble = screen::addBubble(list, screen::Sender::Incoming, frame);
#pragma once

#include "uikit/UIView.h"

namespace screen {

enum class Sender { Incoming, Outgoing };

// Adds the bubble to `list` and answers it, nil when there is no list. A
// Messenger build without FBRoundedRectImageSpec gives the bubble a plain
// light grey background instead.
Ref<UIView> addBubble(UIView* list, Sender sender, CGRect frame);

} // namespace screen
