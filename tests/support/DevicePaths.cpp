/*
 * Appends the normalised device path to the device root as plain text.
 */
#include "DevicePaths.h"

#include "foundation/Device.h"

namespace testsupport {

std::optional<std::string> hostPath(std::string_view devicePath) {
    std::optional<std::string> clean = device::normalise(devicePath);
    if (!clean) {
        return std::nullopt;
    }
    // For "/" the root alone, with no slash added.
    return *clean == "/" ? device::root() : device::root() + *clean;
}

} // namespace testsupport
