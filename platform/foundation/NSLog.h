// NSLog: one line on standard error per call, in the platform's form
// "date time process[pid:thread] message". Tests capture the lines instead
// with NSLogCapture.
#pragma once

#include "Format.h"

#include <string>
#include <vector>

NYX_EXPORT void NSLogText(const std::string& message);

template <class... A>
void NSLog(std::string_view format, const A&... args) {
    NSLogText(formatText(format, args...));
}

// While an NSLogCapture exists, logged messages (without the date and process
// prefix) are collected by it and not written to standard error. Captures
// nest; the innermost one receives the lines. Safe on any thread.
class NYX_EXPORT NSLogCapture {
public:
    NSLogCapture();
    ~NSLogCapture();
    NSLogCapture(const NSLogCapture&) = delete;
    NSLogCapture& operator=(const NSLogCapture&) = delete;

    std::vector<std::string> lines() const;

private:
    friend void NSLogText(const std::string& message);
    NSLogCapture* outer_;
    std::vector<std::string> lines_;
};
