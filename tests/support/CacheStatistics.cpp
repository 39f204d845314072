#include "CacheStatistics.h"

#include "objc/Runtime.h"

#include <mutex>

namespace testsupport {
namespace {

// The observer runs under the runtime's method lock; this lock only lets a
// reader on another thread see whole counts.
std::mutex countsLock;
CacheStatistics counts;

void count(CacheTableEvent event, size_t bytes) {
    std::lock_guard guard(countsLock);
    const auto size = static_cast<int64_t>(bytes);
    if (event == CacheTableEvent::Made) {
        counts.liveTables += 1;
        counts.liveBytes += size;
        return;
    }
    counts.liveTables -= 1;
    counts.liveBytes -= size;
    counts.retiredTables += 1;
    counts.retiredBytes += size;
}

// Installed when the program starts, so that a test's first look already
// counts the tables made before it.
[[maybe_unused]] const CacheTableObserver kPrevious = objc_setCacheTableObserver(&count);

} // namespace

CacheStatistics cacheStatistics() {
    std::lock_guard guard(countsLock);
    return counts;
}

} // namespace testsupport
