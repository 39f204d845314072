/*
 * Lists a folder by reading raw directory records from its descriptor in batches of up to 8 KB,
 * until a call yields nothing more.
 */
#include "FolderNames.h"

#include <dirent.h>
#include <string_view>
#include <unistd.h>

namespace files {

std::vector<std::string> namesIn(int folderFd) {
    std::vector<std::string> names;
    if (::lseek(folderFd, 0, SEEK_SET) != 0) {
        return names;
    }
    alignas(dirent64) char buffer[8192];
    for (;;) {
        const ssize_t got = ::getdents64(folderFd, buffer, sizeof buffer);
        if (got <= 0) {
            return names;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                names.emplace_back(name);
            }
            // Records differ in length, so each one says where the next begins.
            at += entry->d_reclen;
        }
    }
}

} // namespace files
