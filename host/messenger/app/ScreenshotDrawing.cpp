// The screenshot plug-in: a window drawn into an image surface and written
// as PNG.
#include "PropertyList.h"
#include "Screenshot.h"
#include "uikit/UIScreen.h"
#include "uikit/UIViewRendering.h"

#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace screen {
namespace {

struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;
using Context = std::unique_ptr<cairo_t, ContextDestroy>;

// The window at `scale` pixels per point; nil when cairo could not make the
// image.
Surface render(UIWindow* window, CGFloat scale) {
    const CGSize size = window->bounds().size;
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                               static_cast<int>(std::lround(size.width * scale)),
                                               static_cast<int>(std::lround(size.height * scale))));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    Context cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), scale, scale);
    UIViewRenderTree(window, cr.get());
    cairo_surface_flush(surface.get());
    return cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS ? std::move(surface) : nullptr;
}

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// What a new file is given: what the user's umask allows of rw-rw-rw-.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The one place an image becomes a file.
std::string writePng(cairo_surface_t* surface, const std::string& path) {
    std::string png;
    if (cairo_surface_write_to_png_stream(surface, &append, &png) != CAIRO_STATUS_SUCCESS) {
        return "cannot encode the image as PNG";
    }
    if (const int error = nyx::plist::writeFileAtomically(path, png, newFileMode())) {
        return "cannot write " + path + ": " + std::strerror(error);
    }
    return "";
}

} // namespace
} // namespace screen

extern "C" NYX_EXPORT bool MessengerWriteScreenshot(UIWindow* window, const char* path, char* error,
                                                    size_t errorSize) {
    std::string problem = "cannot draw the screen";
    if (screen::Surface image = screen::render(window, UIScreen::mainScreen()->scale())) {
        problem = screen::writePng(image.get(), path);
    }
    if (!problem.empty() && errorSize > 0) {
        std::snprintf(error, errorSize, "%s", problem.c_str());
    }
    return problem.empty();
}
