// An add-on that breaks drawing: once the loader maps it into an app, every
// view that has no content of its own gets a -drawRect: that ends in the
// fault NYX_TEST_FAULT names (SIGSEGV, SIGBUS, SIGTRAP or SIGABRT), as a
// drawing library does when memory runs out under it. SIGSEGV is a real
// access to a page that allows none.
#include "uikit/UIView.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace {

// A real access to a page that allows none.
void segmentationFault() {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) {
        *static_cast<volatile char*>(page) = 1;
    }
}

void fault() {
    const char* name = std::getenv("NYX_TEST_FAULT");
    if (!name) {
        return;
    }
    if (!std::strcmp(name, "SIGSEGV")) {
        segmentationFault();
    } else if (!std::strcmp(name, "SIGABRT")) {
        std::abort();
    } else if (!std::strcmp(name, "SIGTRAP")) {
        std::raise(SIGTRAP);
    } else if (!std::strcmp(name, "SIGBUS")) {
        std::raise(SIGBUS);
    }
}

void faultingDrawRect(UIView*, SEL, CGRect) {
    fault();
}

[[maybe_unused]] const bool added =
    class_addMethod(UIView::class_(), sel_registerName("drawRect:"), &faultingDrawRect);

} // namespace
