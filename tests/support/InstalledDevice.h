// A temporary device with Messenger and the device's own programs installed,
// whose processes a test starts and stops with nyxtone-device (the program
// the test names as NYX_DEVICE_EXECUTABLE). They are stopped at the end,
// whatever the test did.
#pragma once

#include "ChildProcess.h"
#include "TempDevice.h"
#include "host/install/Install.h"

#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <thread>

class InstalledDevice {
public:
    InstalledDevice() { error_ = install::installDevice(dev_.root(), {}); }
    ~InstalledDevice() { command("stop"); }
    InstalledDevice(const InstalledDevice&) = delete;
    InstalledDevice& operator=(const InstalledDevice&) = delete;

    // What installing failed on, or "".
    const std::string& error() const { return error_; }
    const std::string& root() const { return dev_.root(); }
    const TempDevice& device() const { return dev_; }

    // nyxtone-device COMMAND --device ROOT.
    ChildResult command(const std::string& what) const {
        return runChild({NYX_DEVICE_EXECUTABLE, what, "--device", dev_.root()});
    }
    std::map<std::string, std::string> status() const { return parseReport(command("status").out); }
    // The status once it says Messenger has started `times` times, or the
    // last one read when it has not within about three seconds.
    std::map<std::string, std::string> statusOnceMessengerStarted(int times) const {
        const std::string wanted = "started " + std::to_string(times) + " times";
        std::map<std::string, std::string> now;
        for (int i = 0; i < 300; ++i) {
            now = status();
            if (now["Messenger"].find(wanted) != std::string::npos) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return now;
    }
    pid_t supervisor() const {
        std::ifstream in(dev_.host("/var/run/nyxtone/supervisor.pid"));
        pid_t pid = 0;
        in >> pid;
        return pid;
    }

private:
    TempDevice dev_;
    std::string error_;
};
