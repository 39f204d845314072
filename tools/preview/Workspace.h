// A folder of a tool's own under the system's temporary folder ($TMPDIR,
// else /tmp), removed with everything in it when the tool ends.
//
//   Workspace workspace("nyxtone-preview");
//   if (workspace.path().empty()) { ... } // it could not be made
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace preview {

class Workspace {
public:
    explicit Workspace(const std::string& prefix) {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / (prefix + "-XXXXXX")).string();
        if (!ec && mkdtemp(pattern.data())) {
            path_ = pattern;
        }
    }
    ~Workspace() {
        std::error_code ec;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ec);
        }
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace preview
