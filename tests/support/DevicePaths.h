// The host path of a device path under the current device root, for tests
// that name a device file to the host: lexical, built on device::normalise,
// and blind to the device's links, so only a test that made the files itself
// may open what it answers (the system reaches device files through DeviceFs).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace testsupport {

// Nullopt when the path is refused: empty, holding a NUL byte, or one whose
// ".." components would climb above the device's "/". A path that does not
// start with "/" is taken from the device's "/" as well.
std::optional<std::string> hostPath(std::string_view devicePath);

} // namespace testsupport
