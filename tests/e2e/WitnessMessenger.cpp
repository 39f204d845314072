// Stands in for the device's Messenger where the device's supervisor
// launches it: runs the real Messenger, staged beside it as Messenger.real,
// with --report, and keeps each launch's report on the device as
// /var/mobile/witness/N.txt (N counting the launches from 1), so that a test
// reads what the Messenger started by a respring found.
#include "host/messenger/MessengerPaths.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

int main() {
    const char* root = std::getenv("NYXTONE_DEVICE_ROOT");
    if (!root || !*root) {
        return 2;
    }
    const std::string folder = std::string(root) + "/var/mobile/witness";
    ::mkdir((std::string(root) + "/var/mobile").c_str(), 0755);
    ::mkdir(folder.c_str(), 0755);
    int fd = -1;
    for (int n = 1; n <= 64 && fd < 0; ++n) {
        fd = ::open((folder + "/" + std::to_string(n) + ".txt").c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    }
    if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) {
        return 1;
    }
    const std::string real = std::string(root) + messenger::kBundlePath + "/Messenger.real";
    ::execl(real.c_str(), "Messenger", "--report", static_cast<char*>(nullptr));
    return 127;
}
