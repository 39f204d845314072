// The sockets of a device's services: the supervisor's and the notification
// service's, Unix sockets of the kind that keeps message boundaries
// (SOCK_SEQPACKET), named by device paths inside the device root. A name is
// reached through a descriptor of its folder resolved inside the device
// ("/proc/self/fd/N/NAME"), so it never leads outside the root, and a root
// of any length fits the short limit of a socket's name.
//
//   files::UniqueFd s = services::connectDeviceSocket(fs, services::kNotifySocket);
//   services::sendMessage(s.get(), "post com.example.changed");
#pragma once

#include "foundation/DeviceFs.h"
#include "objc/Export.h"
#include "objc/UniqueFd.h"

#include <optional>
#include <string>
#include <string_view>

namespace services {

// Where the device's processes keep their sockets and their record.
inline constexpr const char* kRunFolder = "/var/run/nyxtone";
inline constexpr const char* kNotifySocket = "/var/run/nyxtone/notify.sock";
inline constexpr const char* kSupervisorSocket = "/var/run/nyxtone/supervisor.sock";
inline constexpr const char* kSupervisorRecord = "/var/run/nyxtone/supervisor.pid";

// The longest message either side sends or takes; a longer one is refused.
inline constexpr size_t kMaxMessage = 4096;

// A socket connected to the device's service at `devicePath`, or an empty
// descriptor with errno set (ENOENT, ECONNREFUSED: the service is not there).
NYX_EXPORT files::UniqueFd connectDeviceSocket(const device::DeviceFs& fs,
                                               std::string_view devicePath);

// A listening socket at `devicePath`; a name left there by a service that
// ended is replaced, anything else at the name is refused (EEXIST). The
// folder must exist.
NYX_EXPORT files::UniqueFd listenDeviceSocket(const device::DeviceFs& fs,
                                              std::string_view devicePath);

// One message, whole or not at all. sendMessage answers false with errno set
// (EMSGSIZE for one longer than kMaxMessage); receiveMessage answers nullopt
// at the end of the connection, on an error, and for a message that was cut.
NYX_EXPORT bool sendMessage(int fd, std::string_view message);
NYX_EXPORT std::optional<std::string> receiveMessage(int fd);

} // namespace services
