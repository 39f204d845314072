// Puts the add-on's palette and switches back as a fresh process has them,
// for tests that resolve several palettes in one process. The add-on itself
// resolves its palette once per process and has no way back.
//
// A dictionary kept by loadPreferences is not touched: every test resolves
// the palette after loading, which releases it, and the next loadPreferences
// replaces it.
#pragma once

#include "tweak/Palette.h"

#include <utility>

namespace testsupport {

inline void resetPalette() {
    nyxtone::enabled = false;
    nyxtone::noctisIntegration = false;
    nyxtone::enableDarkKeyboard = true;
    nyxtone::useCustomColors = false;
    for (UIColor** c :
         {&bgColor, &darkerBgColor, &mainTextColor, &barColor, &incomingBubbleColor, &tintColor}) {
        if (UIColor* held = std::exchange(*c, nullptr)) {
            held->release();
        }
    }
    if (NSString* held = std::exchange(theme, nullptr)) {
        held->release();
    }
}

} // namespace testsupport
