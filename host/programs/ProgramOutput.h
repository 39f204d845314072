// The end of a program's standard output. What a program prints may fail to
// arrive (a full disk, /dev/full, a file system that reports a write error
// only when the file is closed); a program that exits 0 then loses its
// output silently. Every program's main ends through finishOutput instead.
//
//   int main(int argc, char** argv) {
//       return programs::finishOutput("Messenger", run(argc, argv));
//   }
#pragma once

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

} // namespace programs
