// Work items run several at once, their results taken in the items' order.
//
//   std::vector<std::string> errors(n);
//   atOnce(n, jobs, [&](size_t i) { errors[i] = stage(i); },
//          [&](size_t i) { return errors[i].empty(); });
#pragma once

#include <cstddef>
#include <functional>

namespace preview {

// Calls task(i) for every i below `count` on up to `jobs` threads, and
// report(i) on the calling thread in the order of i, each as soon as task(i)
// has returned. A task writes only what belongs to its own item, which
// report(i) may then read. When report answers false no further task is
// started, and atOnce returns once those running have returned. Fewer
// threads than asked (a limit on address space or tasks) do the same work;
// with none, the calling thread does it.
void atOnce(size_t count, int jobs, const std::function<void(size_t)>& task,
            const std::function<bool(size_t)>& report);

} // namespace preview
