// NSLogCapture: collects what NSLog would write, for tests, through the
// log's sink.
//
//   NSLogCapture log;
//   NSLog("rejected %@", name);
//   EXPECT_EQ(log.lines(), std::vector<std::string>{"rejected x"});
#pragma once

#include "foundation/NSLog.h"

#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

// While a capture exists, logged messages (without the date and process
// prefix) are collected by it and not written to standard error. Captures
// nest; the innermost one receives the lines, and each must end before the
// one it was made inside. Safe on any thread.
class NSLogCapture {
public:
    NSLogCapture();
    ~NSLogCapture();
    NSLogCapture(const NSLogCapture&) = delete;
    NSLogCapture& operator=(const NSLogCapture&) = delete;

    std::vector<std::string> lines() const;

private:
    static void append(void* capture, const std::string& message);

    NSLogSink outer_;
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

} // namespace testsupport
