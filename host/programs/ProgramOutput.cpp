// Checking the standard output at the end of a program.
#include "ProgramOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace programs {
namespace {

// errno of the first failure met while the output is flushed and checked, 0
// when there was none, -1 for a failure whose reason is gone (a write that
// failed earlier and left only the stream's error flag).
int outputError() {
    // std::cout writes through stdout, so its flush may be the one that
    // fails and sets errno.
    errno = 0;
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    if (!flushed || std::ferror(stdout) || std::cout.bad()) {
        return errno != 0 ? errno : -1;
    }
    const int copy = ::dup(STDOUT_FILENO);
    if (copy >= 0 && ::close(copy) != 0 && errno != EINTR) {
        return errno;
    }
    return 0;
}

} // namespace

int finishOutput(const char* program, int status) {
    const int error = outputError();
    if (error == 0) {
        return status;
    }
    std::fprintf(stderr, "%s: cannot write the standard output: %s\n", program,
                 error > 0 ? std::strerror(error) : "a write failed");
    return status != 0 ? status : kOutputFailedStatus;
}

} // namespace programs
