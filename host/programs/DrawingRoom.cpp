// The room a drawing takes, and the guard while it draws.
#include "DrawingRoom.h"

#include "objc/UniqueFd.h"

#include <array>
#include <csignal>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <pthread.h>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

namespace programs {
namespace {

// From the smallest limits under which Messenger's screens are drawn with
// one malloc arena (docs/messenger.md), rounded up: the drawing libraries
// and fontconfig's data beyond what the process held before, the stacks of
// pango's threads, and the copies of the image alive at the peak. How many
// of those threads overlap varies from run to run, so every thread pango
// starts for a screen (seven) is counted, rounded up to eight.
constexpr uint64_t kFixedAddressSpace = 16 * kMiB;
constexpr uint64_t kFixedData = 8 * kMiB;
constexpr uint64_t kThreads = 8;
constexpr uint64_t kImageCopies = 3;
// The stack a new thread gets under a limit, unless a smaller one is the
// default already: what glibc gives threads when the stack size is
// unlimited, and ample for fontconfig's and pango's work.
constexpr uint64_t kLimitedThreadStack = 2 * kMiB;
constexpr uint64_t kBytesPerPixel = 4;

std::optional<uint64_t> softLimit(int resource) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    return limit.rlim_cur;
}

// From /proc/self/statm: the size of every mapping, and of data and stack,
// in pages. Zero when it cannot be read, which makes the check lenient
// rather than refuse what might fit.
MemoryUse currentUse() {
    MemoryUse use;
    std::ifstream statm("/proc/self/statm");
    uint64_t size = 0, resident = 0, shared = 0, text = 0, lib = 0, data = 0;
    if (statm >> size >> resident >> shared >> text >> lib >> data) {
        const auto page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
        use.addressSpace = size * page;
        use.data = data * page;
    }
    return use;
}

uint64_t newThreadStack() {
    pthread_attr_t attributes;
    size_t stack = 8 * kMiB;
    if (pthread_getattr_default_np(&attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
    }
    return stack;
}

uint64_t roundedUpMiB(uint64_t bytes) {
    return (bytes + kMiB - 1) / kMiB;
}

std::string refusal(uint64_t needed, uint64_t limit, const char* what) {
    return "needs about " + std::to_string(roundedUpMiB(needed)) + " MiB of " + what +
           "; the limit is " + std::to_string(limit / kMiB) + " MiB";
}

// New threads' stacks cut to kLimitedThreadStack; answers the size they get.
uint64_t limitThreadStacks() {
    const uint64_t stack = newThreadStack();
    if (stack <= kLimitedThreadStack) {
        return stack;
    }
    pthread_attr_t attributes;
    if (pthread_getattr_default_np(&attributes) != 0) {
        return stack;
    }
    const bool cut = pthread_attr_setstacksize(&attributes, kLimitedThreadStack) == 0 &&
                     pthread_setattr_default_np(&attributes) == 0;
    pthread_attr_destroy(&attributes);
    return cut ? kLimitedThreadStack : stack;
}

// ----- The fault guard --------------------------------------------------------

constexpr std::array kFaults = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT};

// Static, so that nothing is allocated when memory has run out.
alignas(16) char gAlternateStack[64 * 1024];
const char* volatile gMessage = nullptr;
struct sigaction gPrevious[kFaults.size()];
stack_t gPreviousStack;

const char* faultName(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGTRAP:
        return "SIGTRAP";
    default:
        return "SIGABRT";
    }
}

// files::writeAll is async-signal-safe; strlen is too.
void report(const char* text) {
    files::writeAll(STDERR_FILENO, std::string_view(text, std::strlen(text)));
}

// Only async-signal-safe calls: strlen, write, _exit.
void onFault(int signal) {
    report(gMessage ? gMessage : "the drawing failed");
    report(" (");
    report(faultName(signal));
    report(")\n");
    ::_exit(kDrawingFaultStatus);
}

} // namespace

MemoryUse drawingNeed(uint64_t pixels, uint64_t threadStack) {
    const uint64_t image = kImageCopies * kBytesPerPixel * pixels;
    return {kFixedAddressSpace + kThreads * threadStack + image,
            kFixedData + kThreads * threadStack + image};
}

std::string roomRefusal(const MemoryLimits& limits, const MemoryUse& use, const MemoryUse& need) {
    const uint64_t addressSpace = use.addressSpace + need.addressSpace;
    if (limits.addressSpace && addressSpace > *limits.addressSpace) {
        return refusal(addressSpace, *limits.addressSpace, "address space");
    }
    const uint64_t data = use.data + need.data;
    if (limits.data && data > *limits.data) {
        return refusal(data, *limits.data, "data space");
    }
    return "";
}

std::string prepareDrawing(uint64_t pixels) {
    const MemoryLimits limits{softLimit(RLIMIT_AS), softLimit(RLIMIT_DATA)};
    if (!limits.addressSpace && !limits.data) {
        return "";
    }
    ::mallopt(M_ARENA_MAX, 1);
    const uint64_t threadStack = limitThreadStacks();
    return roomRefusal(limits, currentUse(), drawingNeed(pixels, threadStack));
}

DrawingFaultGuard::DrawingFaultGuard(const char* message) {
    gMessage = message;
    stack_t alternate{};
    alternate.ss_sp = gAlternateStack;
    alternate.ss_size = sizeof gAlternateStack;
    ::sigaltstack(&alternate, &gPreviousStack);
    struct sigaction action {};
    action.sa_handler = onFault;
    action.sa_flags = SA_ONSTACK;
    sigfillset(&action.sa_mask);
    for (size_t i = 0; i < kFaults.size(); ++i) {
        ::sigaction(kFaults[i], &action, &gPrevious[i]);
    }
}

DrawingFaultGuard::~DrawingFaultGuard() {
    for (size_t i = 0; i < kFaults.size(); ++i) {
        ::sigaction(kFaults[i], &gPrevious[i], nullptr);
    }
    ::sigaltstack(&gPreviousStack, nullptr);
    gMessage = nullptr;
}

} // namespace programs
