// Prints the add-on's four switches as a fresh process has them after the
// palette's start-up steps (loadPreferences, resolvePalette) on the device
// given: no method is replaced and nothing resets the switches first. The
// add-on keeps the switches private, so the probe links the same objects
// the add-on's library is made of and reads them directly.
//
//   nyxtone-palette-probe --device-root DIR    prints "enabled = NO" and so on
#include "foundation/Device.h"
#include "tweak/Palette.h"

#include <cstdio>
#include <cstring>

namespace {

void print(const char* name, bool value) {
    std::printf("%s = %s\n", name, value ? "YES" : "NO");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--device-root") != 0) {
        std::fputs("usage: nyxtone-palette-probe --device-root DIR\n", stderr);
        return 2;
    }
    device::setRoot(argv[2]);
    nyxtone::loadPreferences();
    nyxtone::resolvePalette();
    print("enabled", nyxtone::enabled);
    print("noctisIntegration", nyxtone::noctisIntegration);
    print("enableDarkKeyboard", nyxtone::enableDarkKeyboard);
    print("useCustomColors", nyxtone::useCustomColors);
    return 0;
}
