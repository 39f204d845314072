// Messenger's controls and surfaces that the add-on colours apart from the
// background rule: the rounded-corner overlay of pictures, the empty state
// of a list, and the message toast with its configuration.
#pragma once

#include <span>

namespace messenger {

struct ClassDefinition;

// FBRoundedCornerView, MNNullStateView, MNMessageToastViewConfiguration and
// MNMessageToastView, in definition order.
std::span<const ClassDefinition> controlClassDefinitions();

} // namespace messenger
