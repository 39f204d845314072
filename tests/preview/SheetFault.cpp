// Preloaded into nyxtone-preview (LD_PRELOAD): pango's drawing of a layout
// ends in SIGSEGV in that process, as pango does when memory runs out under
// it, and goes on to pango's own in every other (the screenshots' Messenger).
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>

extern "C" __attribute__((visibility("default"))) void pango_cairo_show_layout(void* cr,
                                                                               void* layout) {
    if (!std::strcmp(program_invocation_short_name, "nyxtone-preview")) {
        std::raise(SIGSEGV);
    }
    // Messenger maps pango through a plug-in of its own, outside the global
    // scope that RTLD_NEXT searches.
    void* pango = dlopen("libpangocairo-1.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    using Show = void (*)(void*, void*);
    if (auto show =
            reinterpret_cast<Show>(pango ? dlsym(pango, "pango_cairo_show_layout") : nullptr)) {
        show(cr, layout);
    }
}
