// Loading the screenshot plug-in and handing it the screen's window.
#include "Screenshot.h"

#include "host/programs/DrawingRoom.h"
#include "uikit/UIScreen.h"
#include "uikit/UIView.h"

#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <string>

namespace screen {
namespace {

// The plug-in lies in the folder of the platform's libraries, found from
// where UIKit was mapped from. It is not left to the dynamic linker's search:
// that would follow the run path of whoever calls dlopen, which under a
// sanitizer is the sanitizer's runtime, not the app.
std::string pluginPath() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&UIView::class_), &info) || !info.dli_fname) {
        return kScreenshotPlugin;
    }
    const std::string uikit = info.dli_fname;
    const size_t slash = uikit.rfind('/');
    return slash == std::string::npos ? std::string(kScreenshotPlugin)
                                      : uikit.substr(0, slash + 1) + kScreenshotPlugin;
}

// The plug-in's entry named `name`; null with why in `error`. The plug-in
// is kept loaded: the process ends soon after, and cairo and pango keep
// state that outlives a dlclose.
void* pluginEntry(const char* name, std::string& error) {
    void* plugin = dlopen(pluginPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = plugin ? dlsym(plugin, name) : nullptr;
    if (!entry) {
        error = std::string("cannot load the drawing: ") + dlerror();
    }
    return entry;
}

} // namespace

std::string writeScreenshot(const Screen& screen, const std::string& path) {
    std::string problem;
    auto write =
        reinterpret_cast<MessengerWriteScreenshotFunction>(pluginEntry(kScreenshotEntry, problem));
    if (!write) {
        return problem;
    }
    char error[512] = "";
    if (!write(screen.window.get(), path.c_str(), error, sizeof error)) {
        return error;
    }
    return "";
}

std::string writeTextReport(const Screen& screen, const std::string& reportPath,
                            const std::string& backgroundPath) {
    std::string problem;
    auto write =
        reinterpret_cast<MessengerWriteTextReportFunction>(pluginEntry(kTextReportEntry, problem));
    if (!write) {
        return problem;
    }
    char error[512] = "";
    if (!write(screen.window.get(), reportPath.c_str(),
               backgroundPath.empty() ? nullptr : backgroundPath.c_str(), error, sizeof error)) {
        return error;
    }
    return "";
}

int screenshotCommand(const Screen& screen, const std::string& path, const char* program,
                      const std::string& textReport, const std::string& textBackground) {
    const CGSize size = screen.window->bounds().size;
    const CGFloat scale = UIScreen::mainScreen()->scale();
    const auto pixels = static_cast<uint64_t>(std::ceil(size.width * scale)) *
                        static_cast<uint64_t>(std::ceil(size.height * scale));
    if (const std::string refusal = programs::prepareDrawing(pixels); !refusal.empty()) {
        std::fprintf(stderr, "%s: --screenshot %s\n", program, refusal.c_str());
        return programs::kNoRoomStatus;
    }
    const std::string fault = std::string(program) +
                              ": --screenshot stopped: the drawing failed, most likely for want "
                              "of memory; no picture was written";
    const programs::DrawingFaultGuard guard(fault.c_str());
    std::string error = writeScreenshot(screen, path);
    if (error.empty() && !textReport.empty()) {
        error = writeTextReport(screen, textReport, textBackground);
    }
    if (!error.empty()) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return 1;
    }
    return 0;
}

} // namespace screen
