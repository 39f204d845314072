// The device's screen scale for a test: the setting UIScreen reads, written
// onto the test's device (see docs/uikit.md, "Screen scale").
//
//   TempDevice device;
//   setScreenScale(device, 3);   // UIScreen::mainScreen()->scale() is 3 now
#pragma once

#include "TempDevice.h"
#include "uikit/UIScreen.h"

#include <string>

inline void setScreenScale(const TempDevice& device, int scale) {
    device.write(UIScreen::kSettingPath,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                 "<key>scale</key><integer>" +
                     std::to_string(scale) + "</integer></dict></plist>\n");
}
