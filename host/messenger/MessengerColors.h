// Messenger's colours as it writes them, 0xRRGGBB, for the framework and
// the app alike.
#pragma once

#include "uikit/UIColor.h"

namespace messenger {

// Messenger's light look: its backgrounds, its text and its accent blue.
inline constexpr unsigned kWhite = 0xFFFFFF;
inline constexpr unsigned kLightGrey = 0xF4F4F4;
inline constexpr unsigned kBlack = 0x000000;
inline constexpr unsigned kBlue = 0x0084FF;
// The green of its switches when on.
inline constexpr unsigned kSwitchGreen = 0x42B72A;

inline Ref<UIColor> rgb(unsigned hex, double alpha = 1.0) {
    return UIColor::colorWithRed(((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0,
                                 (hex & 0xFF) / 255.0, alpha);
}

} // namespace messenger
