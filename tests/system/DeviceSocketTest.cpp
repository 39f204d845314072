// The sockets of the device's services: named inside the device root
// whatever its length, and never through a link planted at the name.
#include "system/DeviceSocket.h"

#include "../support/TempDevice.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/socket.h>

namespace {

namespace fs = std::filesystem;

// A root far longer than a socket's name may be still carries messages.
TEST(DeviceSocket, CarriesMessagesUnderARootLongerThanASocketName) {
    TempDevice dev;
    const std::string root = dev.root() + "/" + std::string(150, 'd');
    fs::create_directories(root + services::kRunFolder);
    const device::DeviceFs onDevice(root);
    files::UniqueFd listening = services::listenDeviceSocket(onDevice, services::kNotifySocket);
    ASSERT_TRUE(listening) << std::strerror(errno);
    files::UniqueFd client = services::connectDeviceSocket(onDevice, services::kNotifySocket);
    ASSERT_TRUE(client) << std::strerror(errno);
    files::UniqueFd served(::accept(listening.get(), nullptr, nullptr));
    ASSERT_TRUE(served);
    ASSERT_TRUE(services::sendMessage(client.get(), "post com.larkspan.one"));
    EXPECT_EQ(services::receiveMessage(served.get()), "post com.larkspan.one");
    errno = 0;
    EXPECT_FALSE(services::sendMessage(client.get(), std::string(services::kMaxMessage + 1, 'x')));
    EXPECT_EQ(errno, EMSGSIZE);
}

// A link at the name is not taken for a leftover socket: the service is
// refused and the link's target, on the host, is left alone.
TEST(DeviceSocket, RefusesALinkPlantedAtTheName) {
    TempDevice dev;
    const std::string target = dev.root() + "-host-file";
    { std::ofstream(target) << "host"; }
    fs::create_directories(dev.host(services::kRunFolder));
    fs::create_symlink(target, dev.host(services::kNotifySocket));
    const device::DeviceFs onDevice(dev.root());
    errno = 0;
    EXPECT_FALSE(services::listenDeviceSocket(onDevice, services::kNotifySocket));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_TRUE(fs::is_regular_file(target));
    EXPECT_FALSE(services::connectDeviceSocket(onDevice, services::kNotifySocket));
    fs::remove(target);
}

// Without the service there is nothing to connect to, and nothing is made.
TEST(DeviceSocket, FindsNoServiceOnADeviceWithoutOne) {
    TempDevice dev;
    const device::DeviceFs onDevice(dev.root());
    EXPECT_FALSE(services::connectDeviceSocket(onDevice, services::kSupervisorSocket));
    EXPECT_FALSE(fs::exists(dev.host(services::kRunFolder)));
}

} // namespace
