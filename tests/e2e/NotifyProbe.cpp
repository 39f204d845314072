// A process of the device that observes a Darwin notification:
//   notify-probe NAME SECONDS
// prints "received NAME" and exits 0 at the first post of NAME, or exits 1
// when SECONDS pass without one. The device is NYXTONE_DEVICE_ROOT's.
#include "corefoundation/CFNotificationCenter.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex lock;
std::condition_variable changed;
bool received = false;

// Only the first post is printed: the poster goes on posting until this
// process has ended, and a slow exit (under a sanitizer) may see another.
void observed(CFNotificationCenterRef, void*, CFStringRef name, const void*, CFDictionaryRef) {
    std::lock_guard guard(lock);
    if (received) {
        return;
    }
    std::printf("received %s\n", NSStringFromCFString(name)->text().c_str());
    std::fflush(stdout);
    received = true;
    changed.notify_all();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    CFNotificationCenterAddObserver(CFNotificationCenterGetDarwinNotifyCenter(), nullptr, observed,
                                    CFStringFromNSString(NSString::make(argv[1]).get()), nullptr,
                                    CFNotificationSuspensionBehaviorDeliverImmediately);
    std::unique_lock guard(lock);
    const bool got =
        changed.wait_for(guard, std::chrono::seconds(std::atoi(argv[2])), [] { return received; });
    return got ? 0 : 1;
}
