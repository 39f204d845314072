// The folders of a tool that writes images: its own temporary folder under
// the system's ($TMPDIR, else /tmp), removed with everything in it when the
// tool ends, and the user's folder for the images.
//
//   Workspace workspace("nyxtone-preview");
//   if (workspace.path().empty()) { ... } // it could not be made
//   std::string error = prepareOutputFolder(options.outDir);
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

// The user's folder: made when missing; something else of that name (a
// link to a folder counts as one) is refused rather than replaced. Answers
// "" or why.
inline std::string prepareOutputFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(dir, ec);
    if (std::filesystem::exists(st)) {
        return std::filesystem::is_directory(st) ? ""
                                                 : dir.string() + " exists and is not a folder";
    }
    std::filesystem::create_directories(dir, ec);
    return ec ? "cannot make the folder " + dir.string() + ": " + ec.message() : "";
}

} // namespace preview
