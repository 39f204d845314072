// The names in an open folder, for the device's folder listings and for the
// atomic writer's sweep of leftovers. Internal to Foundation.
#pragma once

#include <string>
#include <vector>

namespace files {

// The names in the folder, without "." and "..", in no particular order,
// read with getdents64 straight from the descriptor (a directory stream
// would duplicate it and stat it first). Reads from the descriptor's start.
std::vector<std::string> namesIn(int folderFd);

} // namespace files
