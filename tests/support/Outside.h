// A host folder beside a TempDevice's root holding a recognisable bait file,
// and links from inside the device aimed at it in each way a link can be
// spelt. A device that resolves as the device would never reaches the bait.
#pragma once

#include "TempDevice.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace testsupport {

// How a link inside the device names the outside file.
enum class LinkKind {
    Absolute,       // the host path itself
    Relative,       // "../" up to the host folder the root lives in, then across
    AbsoluteDotDot, // "/../../.." before the host path, as if ".." could leave "/"
};

struct LinkCase {
    const char* name;
    LinkKind kind;
};

inline const LinkCase kLinkCases[] = {{"Absolute", LinkKind::Absolute},
                                      {"Relative", LinkKind::Relative},
                                      {"AbsoluteDotDot", LinkKind::AbsoluteDotDot}};

class Outside {
public:
    static constexpr const char* kBait = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                         "<key>outside</key><string>BAIT</string></dict></plist>";
    static constexpr mode_t kBaitMode = 0604;

    explicit Outside(const TempDevice& dev) : folder_(dev.root() + ".outside"), root_(dev.root()) {
        std::filesystem::create_directories(folder_);
        std::ofstream(file(), std::ios::binary) << kBait;
        ::chmod(file().c_str(), kBaitMode);
        bornAt_ = modified();
    }
    ~Outside() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    Outside(const Outside&) = delete;
    Outside& operator=(const Outside&) = delete;

    const std::string& folder() const { return folder_; }
    std::string file() const { return folder_ + "/bait.plist"; }

    // The link's text for a link placed at `devicePath`, aimed at `hostTarget`
    // (the bait file or the outside folder).
    std::string target(LinkKind kind, const std::string& devicePath,
                       const std::string& hostTarget) const {
        switch (kind) {
        case LinkKind::Absolute:
            return hostTarget;
        case LinkKind::AbsoluteDotDot:
            return "/../../.." + hostTarget;
        case LinkKind::Relative:
            break;
        }
        std::string up;
        for (size_t i = 1; i < devicePath.size(); ++i) {
            up += devicePath[i] == '/' ? "../" : "";
        }
        const std::string parent = std::filesystem::path(root_).parent_path().string();
        return up + "../" + hostTarget.substr(parent.size() + 1);
    }

    // Replaces whatever is at `devicePath` with a link to `hostTarget`.
    void link(const TempDevice& dev, LinkKind kind, const std::string& devicePath,
              const std::string& hostTarget) const {
        const std::filesystem::path at = dev.host(devicePath);
        std::filesystem::create_directories(at.parent_path());
        std::error_code ec;
        std::filesystem::remove_all(at, ec);
        std::filesystem::create_symlink(target(kind, devicePath, hostTarget), at);
    }

    // The bait as it was made: same bytes, same mode, not modified since, and
    // the outside folder holds nothing else.
    bool untouched() const {
        std::ifstream in(file(), std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        struct stat st {};
        size_t entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder_)) {
            ++entries;
        }
        return bytes == kBait && ::stat(file().c_str(), &st) == 0 &&
               (st.st_mode & 07777) == kBaitMode && modified() == bornAt_ && entries == 1;
    }

private:
    std::filesystem::file_time_type modified() const {
        std::error_code ec;
        return std::filesystem::last_write_time(file(), ec);
    }

    std::string folder_;
    std::string root_;
    std::filesystem::file_time_type bornAt_;
};

} // namespace testsupport
