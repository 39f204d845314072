// The names a 64-bit ELF shared library gives the dynamic linker: its own
// (DT_SONAME) and those of the libraries it needs (DT_NEEDED), read from an
// open file, internal to Foundation. The device's loader reads them before
// mapping a library of the device, so that the libraries it needs from the
// device are mapped from inside the root first.
//
// The file is any file a device holds, so every offset and count is checked
// against the file and bounded: a malformed file is refused with a reason,
// in bounded time and memory, and never read outside its bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace foundation::detail {

struct ElfLinkNames {
    std::string soname; // empty when the library names itself nothing
    std::vector<std::string> needed;
};

// Reads the names through `fd` (positioned reads; the offset is left as it
// is). Nullopt with `why` set when the file is not a 64-bit ELF file of this
// machine's byte order or its dynamic section cannot be read; a file without
// a dynamic section has no names.
std::optional<ElfLinkNames> readElfLinkNames(int fd, std::string& why);

} // namespace foundation::detail
