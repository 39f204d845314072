// Loading the screenshot plug-in and handing it the screen's window.
#include "Screenshot.h"

#include <dlfcn.h>

namespace screen {

std::string writeScreenshot(const Screen& screen, const std::string& path) {
    // Kept loaded: the process ends soon after, and cairo and pango keep
    // state that outlives a dlclose.
    void* plugin = dlopen(kScreenshotPlugin, RTLD_NOW | RTLD_LOCAL);
    if (!plugin) {
        return std::string("cannot load the drawing: ") + dlerror();
    }
    auto write = reinterpret_cast<MessengerWriteScreenshotFunction>(dlsym(plugin, kScreenshotEntry));
    if (!write) {
        return std::string("cannot load the drawing: ") + dlerror();
    }
    char error[512] = "";
    if (!write(screen.window.get(), path.c_str(), error, sizeof error)) {
        return error;
    }
    return "";
}

} // namespace screen
