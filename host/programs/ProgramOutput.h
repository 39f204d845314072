// The end of a program. What a program prints may fail to arrive (a full
// disk, /dev/full, a file system that reports a write error only when the
// file is closed), and memory may run out; a program that exits 0 then loses
// its output silently, and one that dies of std::bad_alloc leaves behind
// what its destructors would have removed. Every program's main runs its
// body through runProgram instead.
//
//   int main(int argc, char** argv) {
//       return programs::runProgram("Messenger", [&] { return run(argc, argv); });
//   }
#pragma once

#include <cstdio>
#include <new>

namespace programs {

// The status a program exits with when its standard output could not be
// written and it had nothing worse to report.
inline constexpr int kOutputFailedStatus = 1;

// Flushes std::cout and stdout, then closes a duplicate of the standard
// output's descriptor, which reports what the file system defers to a
// close while the standard output itself stays open. Answers `status`
// when everything written arrived; otherwise prints one line on the
// standard error, "PROGRAM: cannot write the standard output: REASON", and
// answers `status`, or kOutputFailedStatus when `status` is 0. A failed
// write is remembered by the stream, so a failure anywhere in the output is
// seen here, at the end.
int finishOutput(const char* program, int status);

// The status a program exits with when memory ran out.
inline constexpr int kOutOfMemoryStatus = 1;

// Answers what `body` answers, through finishOutput. When memory runs out
// (std::bad_alloc), the body is unwound, its destructors cleaning up, and
// the program says "PROGRAM: out of memory" and answers kOutOfMemoryStatus.
template <class Body>
int runProgram(const char* program, Body body) {
    int status = kOutOfMemoryStatus;
    try {
        status = body();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory\n", program);
    }
    return finishOutput(program, status);
}

} // namespace programs
