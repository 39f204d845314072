// The one atomic file writer, for device files (through DeviceFs) and for
// files a person names on the host (screenshots, the contact sheet).
//
// Guarantee: a reader of the name sees the old bytes or the new, never a
// part, and once a write succeeds file and folder are on disk. The bytes go
// into an unnamed file (O_TMPFILE) that is named only when whole and synced,
// so a writer killed at any point before that leaves nothing. A new name is
// made by linking the file straight to it; an existing one is replaced by
// linking to a temporary name and renaming that over it.
// Limits: a writer killed between that link and the rename leaves its
// temporary name (`.nyxtone-tmp.PID.N`) behind until the next write into the
// same folder removes it. On a file system without unnamed files the file
// carries that temporary name from its creation, with the same sweeping.
// Naming an unnamed file goes through /proc/self/fd, so /proc must be
// mounted. Whether a writer still runs is asked with kill(PID, 0), so
// writers sharing a folder must share a process-id namespace.
//
//   files::UniqueFd folder(::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
//   int error = files::writeAtomically(folder.get(), "x.plist", bytes, 0600);
//   int error = files::writeFileAtomically("/home/me/inbox.png", png, 0644);
#pragma once

#include "objc/Export.h"

#include <string>
#include <string_view>
#include <sys/types.h>

namespace files {

// Replaces the entry `name` of the open folder `folderFd` (opened O_RDONLY
// and O_DIRECTORY) with a regular file holding `bytes`. An existing regular
// file keeps its mode; a new file, or one replacing a link, a FIFO or
// another special file, gets `newFileMode` exactly (the umask plays no
// part). The entry is looked at itself, never through a link: a link at the
// name is replaced and lends nothing, neither its target's mode nor a place
// to write. A folder at the name is refused (EISDIR), and so are a name
// that is empty, "." or ".." (EISDIR), one that holds a "/" or a NUL
// (EINVAL) and one over NAME_MAX (ENAMETOOLONG). Answers 0, or the errno value of the step that
// failed.
NYX_EXPORT int writeAtomically(int folderFd, std::string_view name, std::string_view bytes,
                               mode_t newFileMode);

// writeAtomically for a host path: its folder is opened by its host path,
// as the person who named it would reach it; the file's own name is never
// followed.
NYX_EXPORT int writeFileAtomically(const std::string& hostPath, std::string_view bytes,
                                   mode_t newFileMode);

// The temporary name of `writer`'s `serial`-th write. A name of this form is
// swept from a folder only when its writer no longer runs.
NYX_EXPORT std::string temporaryName(pid_t writer, unsigned serial);

// The writer's steps, in the order a write takes them; a write takes either
// OpenUnnamed or OpenNamed, and either LinkFinal or LinkTemporary and Rename.
enum class WriteStep {
    OpenUnnamed,   // O_TMPFILE in the folder
    OpenNamed,     // a temporary name, where the file system has no unnamed files
    Write,         // the bytes
    SyncFile,      // fsync of the file
    LinkFinal,     // the unnamed file linked to a name that does not exist
    LinkTemporary, // the unnamed file linked to a temporary name
    Rename,        // the temporary name renamed over the final one
    SyncFolder,    // fsync of the folder
};

// A test seam: when set, called before each step. Answering false makes the
// step fail as its system call would (EIO; OpenUnnamed as on a file system
// without unnamed files). Null, the default, costs one atomic load per step.
using WriteStepHook = bool (*)(WriteStep step);
NYX_EXPORT void setWriteStepHook(WriteStepHook hook);

} // namespace files
