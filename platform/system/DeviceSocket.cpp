// Sockets named inside the device root.
#include "DeviceSocket.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace services {
namespace {

// Connects, listens and passes whole messages on Unix sockets that are named by device paths. Both
// connectDeviceSocket and listenDeviceSocket first have nameOf open the folder and spell an
// address through that descriptor's number, then make the socket. The Name must therefore live
// until connect or bind has returned, or the number would no longer lead to the folder. The
// message functions take any connected descriptor and retry when a signal interrupts them.
struct Name {
    files::UniqueFd folder;
    std::string leaf;
    sockaddr_un address{};
};

// The folder is resolved inside the device; the socket is named through it.
std::optional<Name> nameOf(const device::DeviceFs& fs, std::string_view devicePath) {
    const size_t slash = devicePath.find_last_of('/');
    // Refuses a path without a slash and one that ends in a slash, as neither gives both a folder
    // and a name.
    if (slash == std::string_view::npos || slash + 1 == devicePath.size()) {
        errno = EINVAL;
        return std::nullopt;
    }
    Name name;
    name.folder = fs.openFolder(slash == 0 ? "/" : devicePath.substr(0, slash));
    if (!name.folder) {
        return std::nullopt;
    }
    name.leaf = std::string(devicePath.substr(slash + 1));
    const std::string path = "/proc/self/fd/" + std::to_string(name.folder.get()) + "/" + name.leaf;
    // Equal length is refused too, because the terminating zero copied below needs the last byte.
    if (path.size() >= sizeof name.address.sun_path) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    name.address.sun_family = AF_UNIX;
    std::memcpy(name.address.sun_path, path.c_str(), path.size() + 1);
    return name;
}

files::UniqueFd newSocket() {
    return files::UniqueFd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
}

} // namespace

files::UniqueFd connectDeviceSocket(const device::DeviceFs& fs, std::string_view devicePath) {
    std::optional<Name> name = nameOf(fs, devicePath);
    files::UniqueFd s = name ? newSocket() : files::UniqueFd();
    if (!s) {
        return {};
    }
    int r;
    do {
        r = ::connect(s.get(), reinterpret_cast<const sockaddr*>(&name->address),
                      sizeof name->address);
    } while (r != 0 && errno == EINTR);
    return r == 0 ? std::move(s) : files::UniqueFd();
}

files::UniqueFd listenDeviceSocket(const device::DeviceFs& fs, std::string_view devicePath) {
    std::optional<Name> name = nameOf(fs, devicePath);
    files::UniqueFd s = name ? newSocket() : files::UniqueFd();
    if (!s) {
        return {};
    }
    // Only a socket is taken for a leftover of an ended service, never
    // through a link: the entry itself is looked at.
    struct stat st {};
    // The old entry has to go before bind, which fails on a name that exists.
    if (::fstatat(name->folder.get(), name->leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            errno = EEXIST;
            return {};
        }
        ::unlinkat(name->folder.get(), name->leaf.c_str(), 0);
    }
    if (::bind(s.get(), reinterpret_cast<const sockaddr*>(&name->address), sizeof name->address) !=
            0 ||
        ::listen(s.get(), 64) != 0) {
        return {};
    }
    return s;
}

bool sendMessage(int fd, std::string_view message) {
    if (message.size() > kMaxMessage) {
        errno = EMSGSIZE;
        return false;
    }
    ssize_t n;
    do {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error; otherwise SIGPIPE could end the
        // process.
        n = ::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(message.size());
}

std::optional<std::string> receiveMessage(int fd) {
    // The extra byte reveals a message that is too long: 4096 bytes are accepted, while anything
    // longer fills all 4097 and is refused. An empty message reads as 0, the same as the end of
    // the connection.
    char buffer[kMaxMessage + 1];
    ssize_t n;
    do {
        n = ::recv(fd, buffer, sizeof buffer, 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0 || static_cast<size_t>(n) > kMaxMessage) {
        return std::nullopt;
    }
    return std::string(buffer, static_cast<size_t>(n));
}

} // namespace services
