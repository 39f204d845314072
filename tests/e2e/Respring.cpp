// The respring as the settings code makes it, compiled with the device's
// posix_spawn and waitpid (system/Spawn.h), in a file of its own: the rest
// of the test keeps the host's posix_spawn for the programs it runs.
#include "Respring.h"

#include "system/Spawn.h"

int respring(int* killallStatus) {
    pid_t pid;
    const char* args[] = {"killall", "-9", "backboardd", nullptr};
    const int spawned = posix_spawn(&pid, "/usr/bin/killall", nullptr, nullptr,
                                    const_cast<char* const*>(args), nullptr);
    if (spawned == 0) {
        waitpid(pid, killallStatus, WEXITED);
    }
    return spawned;
}
