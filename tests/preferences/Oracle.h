// What Python's plistlib finds in a device file, as canonical JSON (see
// plist_oracle.py), and the test device with the framework's log captured.
#pragma once

#include "../support/ChildProcess.h"
#include "../support/NSLogCapture.h"
#include "../support/TempDevice.h"

#include <gtest/gtest.h>
#include <string>

namespace prefstest {

inline std::string plistlibReads(const TempDevice& device, const std::string& devicePath) {
    const ChildResult run = runChild({NYX_PYTHON, NYX_PLIST_ORACLE, device.host(devicePath)});
    if (run.status != 0) {
        return "plistlib refused the file: " + run.err;
    }
    std::string out = run.out;
    while (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    return out;
}

inline bool anyLineHas(const testsupport::NSLogCapture& log, const std::string& part) {
    for (const std::string& line : log.lines()) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace prefstest
