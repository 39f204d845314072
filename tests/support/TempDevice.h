// A temporary device root for a test: made empty, set as the device root, and
// removed with everything in it afterwards.
#pragma once

#include "foundation/Device.h"

#include <filesystem>
#include <fstream>
#include <string>

class TempDevice {
public:
    TempDevice() {
        std::string pattern = (std::filesystem::temp_directory_path() / "nyxtone-XXXXXX").string();
        root_ = mkdtemp(pattern.data()) ? pattern : std::string();
        device::setRoot(root_);
    }
    ~TempDevice() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempDevice(const TempDevice&) = delete;
    TempDevice& operator=(const TempDevice&) = delete;

    const std::string& root() const { return root_; }

    // The host path of a device path, for setting up and inspecting files.
    std::string host(const std::string& devicePath) const { return root_ + devicePath; }

    void write(const std::string& devicePath, const std::string& contents) const {
        std::filesystem::create_directories(std::filesystem::path(host(devicePath)).parent_path());
        std::ofstream(host(devicePath), std::ios::binary) << contents;
    }

    std::string read(const std::string& devicePath) const {
        std::ifstream in(host(devicePath), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string root_;
};
