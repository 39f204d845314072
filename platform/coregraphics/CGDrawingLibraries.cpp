// Mapping cairo, pixman and libpng at the first drawing (CGDrawingLibraries.h).
#include "CGDrawingLibraries.h"

#include "foundation/DynamicLibrary.h"

namespace {

constexpr const char* kUser = "Core Graphics";

cg::DrawingLibraries load() {
    cg::DrawingLibraries libs;
    void* cairo = dynlib::mapLibrary(cg::kCairoLibrary, kUser);
    void* pixman = dynlib::mapLibrary(cg::kPixmanLibrary, kUser);
    void* png = dynlib::mapLibrary(cg::kPNGLibrary, kUser);
#define NYX_RESOLVE(handle, soname, name)                                                          \
    libs.name = dynlib::function<decltype(libs.name)>(handle, soname, #name, kUser);
#define NYX_RESOLVE_CAIRO(name) NYX_RESOLVE(cairo, cg::kCairoLibrary, name)
#define NYX_RESOLVE_PIXMAN(name) NYX_RESOLVE(pixman, cg::kPixmanLibrary, name)
#define NYX_RESOLVE_PNG(name) NYX_RESOLVE(png, cg::kPNGLibrary, name)
    NYX_CAIRO_FUNCTIONS(NYX_RESOLVE_CAIRO)
    NYX_PIXMAN_FUNCTIONS(NYX_RESOLVE_PIXMAN)
    NYX_PNG_FUNCTIONS(NYX_RESOLVE_PNG)
#undef NYX_RESOLVE_CAIRO
#undef NYX_RESOLVE_PIXMAN
#undef NYX_RESOLVE_PNG
#undef NYX_RESOLVE
    return libs;
}

} // namespace

namespace cg {

const DrawingLibraries& drawingLibraries() {
    // A function-local static is initialised once, under the compiler's
    // guard, whichever thread comes first; an initialisation that raises
    // leaves it unset, so the next call tries again.
    static const DrawingLibraries libs = load();
    return libs;
}

} // namespace cg
