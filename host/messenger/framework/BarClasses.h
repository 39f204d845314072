// Messenger's bars and blur: the expandable navigation bar of its inbox, its
// tab bar and the blur view under its floating parts. Each is a run-time
// subclass of the UIKit class it extends, with Messenger's light look asked
// for through the ordinary setters.
#pragma once

#include "ViewClasses.h"

namespace messenger {

// In the order they are defined.
std::span<const ClassDefinition> barClassDefinitions();

} // namespace messenger
