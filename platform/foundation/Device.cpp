// Device paths and the device root.
#include "Device.h"

#include "objc/NoDestructor.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <string_view>
#include <unistd.h>
#include <vector>

#ifndef NYXTONE_DEFAULT_DEVICE_ROOT
// Translates host paths into device paths by comparing text against a root that is worked out
// again on each request. The root set at run time and its counter change together under one lock.
// The check and the normalising of a path share one walk over its names, while finding a loaded
// image's path first asks the dynamic linker and the host for the real file.
#define NYXTONE_DEFAULT_DEVICE_ROOT "device"
#endif

namespace {

std::mutex& rootLock() {
    static NoDestructor<std::mutex> m;
    return *m;
}

std::string& overriddenRoot() {
    static NoDestructor<std::string> r;
    return *r;
}

// Read and changed only with rootLock held, as overriddenRoot is.
unsigned long long& rootSettings() {
    static unsigned long long n = 0;
    return n;
}

std::string withoutTrailingSlash(std::string s) {
    // The size test keeps "/" itself: "/a//" becomes "/a", but "/" stays.
    while (s.size() > 1 && s.back() == '/') {
        s.pop_back();
    }
    return s;
}

// The file mapped at `address`. A library the device loaded is named by
// /proc/self/fd/N, a descriptor that stays open for the process's life, and
// that link names the file itself; any other is named by its own path.
std::optional<std::string> mappedFile(const void* address) {
    Dl_info info{};
    if (!::dladdr(address, &info) || !info.dli_fname || !*info.dli_fname) {
        return std::nullopt;
    }
    char buffer[PATH_MAX];
    if (std::string_view(info.dli_fname).starts_with("/proc/self/fd/")) {
        const ssize_t n = ::readlink(info.dli_fname, buffer, sizeof buffer);
        // readlink cuts a long target short without an error, so a full buffer counts as failure.
        if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) {
            return std::nullopt;
        }
        return std::string(buffer, static_cast<size_t>(n));
    }
    if (!::realpath(info.dli_fname, buffer)) {
        return std::nullopt;
    }
    return std::string(buffer);
}

} // namespace

namespace device {

RootSetting currentRootSetting() {
    {
        // Path and count are copied under one lock, so they belong to the same setRoot call.
        std::lock_guard guard(rootLock());
        if (!overriddenRoot().empty()) {
            return {overriddenRoot(), rootSettings()};
        }
    }
    if (const char* env = std::getenv("NYXTONE_DEVICE_ROOT"); env && *env) {
        return {withoutTrailingSlash(env), 0};
    }
    return {NYXTONE_DEFAULT_DEVICE_ROOT, 0};
}

std::string root() { return currentRootSetting().path; }

void setRoot(std::string r) {
    std::lock_guard guard(rootLock());
    // An empty string lifts the override, since currentRootSetting passes over an empty one.
    overriddenRoot() = withoutTrailingSlash(std::move(r));
    ++rootSettings();
}

namespace {

// Calls `visit` with each name of the path, "" and "." left out.
template <class Visit>
bool forEachName(std::string_view path, Visit visit) {
    size_t i = 0;
    while (i < path.size()) {
        // Without a further slash the name runs to the end of the path, and the next `i` ends the
        // loop.
        const size_t slash = std::min(path.find('/', i), path.size());
        const std::string_view part = path.substr(i, slash - i);
        i = slash + 1;
        if (!part.empty() && part != "." && !visit(part)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool staysInside(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos) {
        return false;
    }
    size_t depth = 0;
    return forEachName(path, [&](std::string_view part) {
        if (part != "..") {
            ++depth;
            return true;
        }
        // Tests the depth before lowering it. For "/a/../.." the depth goes 1, 0, then the second
        // ".." is refused; the walk stops there, so the wrapped count is never used.
        return depth-- > 0;
    });
}

std::optional<std::string> normalise(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(path.size() + 1);
    const bool inside = forEachName(path, [&](std::string_view part) {
        if (part != "..") {
            out += '/';
            out += part;
            return true;
        }
        if (out.empty()) {
            return false;
        }
        // Drops the last name with its slash: "/a/b" becomes "/a", and "/a" becomes empty, which
        // stands for "/".
        out.resize(out.rfind('/'));
        return true;
    });
    if (!inside) {
        return std::nullopt;
    }
    return out.empty() ? std::string("/") : out;
}

std::optional<std::string> devicePath(std::string_view host) {
    std::string r = root();
    if (host == r) {
        return std::string("/");
    }
    // The slash test keeps a root "/dev" from matching "/dev2/x". The rest may still be refused by
    // normalise, as "/dev/../x" is.
    if (host.size() > r.size() && host.starts_with(r) && host[r.size()] == '/') {
        return normalise(host.substr(r.size()));
    }
    return std::nullopt;
}

std::optional<std::string> imageDevicePath(const void* address) {
    std::optional<std::string> file = mappedFile(address);
    char canonicalRoot[PATH_MAX];
    // The root's links are resolved too, because mappedFile answers a resolved path and a root
    // reached through a link would not match it as a prefix.
    if (!file || !::realpath(root().c_str(), canonicalRoot)) {
        return std::nullopt;
    }
    const std::string r = canonicalRoot;
    if (file->size() > r.size() && file->starts_with(r) && (*file)[r.size()] == '/') {
        return normalise(file->substr(r.size()));
    }
    return std::nullopt;
}

} // namespace device
