// A pool of threads that lives as long as one call.
#include "AtOnce.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace preview {

void atOnce(size_t count, int jobs, const std::function<void(size_t)>& task,
            const std::function<bool(size_t)>& report) {
    // Neighbouring elements of a vector<bool> share storage, so even writes to different indexes
    // need the mutex.
    std::vector<bool> done(count, false);
    std::mutex mutex;
    std::condition_variable finished;
    size_t next = 0;
    const auto work = [&] {
        for (;;) {
            size_t i = 0;
            {
                const std::lock_guard lock(mutex);
                if (next == count) {
                    return;
                }
                i = next++;
            }
            // Runs without the lock; otherwise the tasks would go one at a time.
            task(i);
            const std::lock_guard lock(mutex);
            done[i] = true;
            finished.notify_all();
        }
    };
    // Zero or negative jobs count as one, and 3 tasks with 8 jobs start 3 threads.
    const size_t workers = std::min(count, static_cast<size_t>(std::max(jobs, 1)));
    // Declared after the state the workers use, so it is destroyed first and joins them while that
    // state still exists.
    std::vector<std::jthread> threads;
    threads.reserve(workers);
    try {
        while (threads.size() < workers) {
            threads.emplace_back(work);
        }
    } catch (const std::system_error&) {
        // If some threads did start, they share all the tasks; if none did, the caller runs them
        // here.
        if (threads.empty()) {
            work();
        }
    }
    for (size_t i = 0; i < count; ++i) {
        {
            std::unique_lock lock(mutex);
            // Reports go out in index order on the calling thread: task 2 finishing first still
            // waits for 0 and 1.
            finished.wait(lock, [&] { return done[i]; });
        }
        if (!report(i)) {
            // The lock ends with this block, before the join, so workers can still take the mutex
            // and finish.
            const std::lock_guard lock(mutex);
            next = count; // nothing more starts; the threads are joined on return
            return;
        }
    }
}

} // namespace preview
