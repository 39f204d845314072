// The preview itself: stages a device per column in a temporary folder,
// takes every screen's screenshot on each with the device's own Messenger
// as a child process, and composes the contact sheet. Progress goes to
// `out` one line per image, or, with `terminalColumns` (the width of the
// terminal `out` is), as one line rewritten in place
// (host/programs/ProgressLine.h); failures go to `err` and do not stop the
// others.
//
//   return preview::run(options, std::cout, std::cerr); // the exit status
#pragma once

#include "PreviewOptions.h"

#include <cstddef>
#include <ostream>

namespace preview {

// 0 when every image was written, 1 when one or more were not (or nothing
// could be staged), 2 when the output folder or a theme name is refused,
// 130 when it was interrupted (catchInterruptions, ChildProcess.h): the
// screenshot running is stopped and the devices are removed.
int run(const Options& options, std::ostream& out, std::ostream& err, size_t terminalColumns = 0);

} // namespace preview
