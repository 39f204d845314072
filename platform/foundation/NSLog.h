// NSLog: one line on standard error per call, in the platform's form
// "date time process[pid:thread] message", or to a sink set in its place.
#pragma once

#include "Format.h"

#include <string>

NYX_EXPORT void NSLogText(const std::string& message);

template <class... A>
void NSLog(std::string_view format, const A&... args) {
    NSLogText(formatText(format, args...));
}

// Where logged messages go in place of standard error. A sink receives each
// message alone, without the date and process prefix, under NSLog's lock:
// calls are serialised, and a sink must not log. An empty sink (no `write`)
// restores standard error.
struct NSLogSink {
    void (*write)(void* context, const std::string& message) = nullptr;
    void* context = nullptr;
};

// Sets the sink and answers the one it replaces, so that a caller can put
// that one back. Safe on any thread.
NYX_EXPORT NSLogSink NSLogSetSink(NSLogSink sink);
