// posix_spawn and waitpid as the device's code calls them. A source of the
// device (the settings bundle, its utilities) includes this header in place
// of <spawn.h> and <sys/wait.h>; its calls then reach the device's functions
// below, under their own assembler names, the way the C library's headers
// rename functions. The choice is made per source file when it is compiled:
// a host program or a test harness in the same process keeps the host's
// posix_spawn for its own children.
//
//   pid_t pid;
//   const char* args[] = {"killall", "-9", "backboardd", NULL};
//   if (posix_spawn(&pid, "/usr/bin/killall", NULL, NULL, (char* const*)args, NULL) == 0) {
//       int status;
//       waitpid(pid, &status, WEXITED);
//   }
//
// What keeps a spawn inside the device is nyx_device_posix_spawn itself: the
// path is resolved inside the device root (DeviceFs, openat2 with
// RESOLVE_IN_ROOT) to a regular file, and that very file is executed by its
// descriptor (execveat with AT_EMPTY_PATH). No name is ever looked up on the
// host and PATH is never read, so a device path cannot run a host program,
// whatever links the device holds.
#pragma once

#include "objc/Export.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

// The platform's wait flags, as its waitpid takes them. They are the
// platform's values, which the options are read in: WEXITED (4) asks for
// children that have exited, which a waitpid reports in any case.
namespace darwin {
inline constexpr int kWNOHANG = 0x01;
inline constexpr int kWUNTRACED = 0x02;
inline constexpr int kWEXITED = 0x04;
inline constexpr int kWSTOPPED = 0x08;
inline constexpr int kWCONTINUED = 0x10;
inline constexpr int kWNOWAIT = 0x20;
} // namespace darwin

#include <string_view>

namespace services {

// The device's spawn for the device's own supervisor: as
// nyx_device_posix_spawn, and a `supervised` child starts as a fresh
// service does, whatever the supervisor blocks or ignores (an empty signal
// mask, SIGPIPE at its default), and is killed (SIGKILL) when the thread
// that spawned it ends, so that a supervisor that dies leaves no process of
// the device behind.
NYX_EXPORT int spawnDeviceProgram(pid_t* pid, std::string_view devicePath, char* const argv[],
                                  char* const envp[], bool supervised);

} // namespace services

extern "C" {

// Runs the device's program at `path` (a device path) as a child of the
// caller. `argv` is passed as it is; `envp` (or none, for null) is the
// child's environment, to which the device's root is added as
// NYXTONE_DEVICE_ROOT, so that the program acts on the device it was run
// from. Answers 0 and the child's pid, or the error number: ENOENT for a
// path the device does not hold, EINVAL for one that is not a regular file,
// EACCES for one that cannot be executed, ENOTSUP for file actions or spawn
// attributes (not modelled). An error of the exec itself is answered here,
// as the platform's posix_spawn does, and no child is left.
NYX_EXPORT int nyx_device_posix_spawn(pid_t* pid, const char* path,
                                      const posix_spawn_file_actions_t* fileActions,
                                      const posix_spawnattr_t* attributes, char* const argv[],
                                      char* const envp[]);

// waitpid with the platform's options (darwin::k*). WEXITED gives the
// blocking wait for the child's end that a plain waitpid gives; WNOHANG,
// WUNTRACED (and WSTOPPED, the same) and WCONTINUED keep their meaning.
// WNOWAIT and unknown bits are refused with EINVAL. An interrupted wait
// answers -1 with EINTR, as the platform's does.
NYX_EXPORT pid_t nyx_device_waitpid(pid_t pid, int* status, int options);

int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* fileActions,
                const posix_spawnattr_t* attributes, char* const argv[],
                char* const envp[]) __asm__("nyx_device_posix_spawn");
pid_t waitpid(pid_t pid, int* status, int options) __asm__("nyx_device_waitpid");
}
