// The background rule: every background colour a view is given passes
// through the replacement of -[UIView setBackgroundColor:], which turns
// Messenger's light backgrounds into the palette's, forces the palette onto
// Messenger's containers and lets a few views keep what they asked for.
//
// The replacement calls the implementation it replaced exactly once, after
// deciding, with the same view and selector and the chosen colour.
#pragma once

#include "substrate/Substrate.h"
#include "uikit/UIView.h"

namespace nyxtone::background {

using substrate::Replacement;

extern Replacement<void (*)(UIView*, SEL, UIColor*)> setBackgroundColor;

} // namespace nyxtone::background
