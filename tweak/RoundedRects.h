// Messenger's FBRoundedRectImageSpec objects (its message bubbles)
// given palette colours: a black or clear outside becomes the background,
// and an inside in the background's colour, Messenger's dark grey or its
// light incoming grey becomes the incoming bubble colour (lighter, where
// the inside had the background's colour). Radii, stroke and inset pass
// through as given.
#pragma once

#include "substrate/Substrate.h"
#include "uikit/UIColor.h"
#include "uikit/UIImage.h"

namespace nyxtone::roundedrects {

using substrate::Replacement;

extern Replacement<Ref<objc_object> (*)(objc_object*, SEL, CGFloat, CGFloat, CGFloat, CGFloat,
                                        UIColor*, UIColor*, UIColor*, CGFloat, UIEdgeInsets)>
    initWithTopLeftRadius;

} // namespace nyxtone::roundedrects
