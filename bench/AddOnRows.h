// What the add-on's benchmarks share: the built-in palette resolved once (on
// a device root with no files, so no preference or theme is read) and the
// table's rows for one class installed, without the rest of the start-up.
#pragma once

#include "foundation/Device.h"
#include "tweak/Palette.h"
#include "tweak/ReplacementTable.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

namespace bench {

// A device root that holds no files: no preference, theme or screen setting.
inline constexpr const char* kEmptyDeviceRoot = "/nonexistent-nyxtone-bench-device";

// Resolves the palette on first call; installs the rows of `className` once
// per class (installing them again would change nothing).
inline void installRowsOf(const char* className) {
    static const bool resolved = [] {
        device::setRoot(kEmptyDeviceRoot);
        nyxtone::loadPreferences();
        nyxtone::resolvePalette();
        return true;
    }();
    (void)resolved;
    for (const nyxtone::ReplacementRow& row : nyxtone::replacementTable()) {
        if (std::strcmp(row.className, className) == 0) {
            nyxtone::installReplacementTable({&row, 1});
        }
    }
}

// Maps Messenger's framework, as the app does, so that the classes the rows
// name exist; once, for the life of the process.
inline void loadMessengerFramework() {
    static const bool loaded = [] {
        if (!dlopen(NYX_MESSENGER_FRAMEWORK, RTLD_NOW | RTLD_GLOBAL)) {
            std::fprintf(stderr, "Messenger's framework did not load: %s\n", dlerror());
            return false;
        }
        return true;
    }();
    (void)loaded;
}

} // namespace bench
