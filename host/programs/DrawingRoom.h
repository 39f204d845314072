// Drawing with cairo and pango under a limit on the process's memory. Those
// libraries do not fail cleanly when memory runs out: GLib ends the process
// with SIGTRAP when an allocation or the start of one of pango's threads
// fails, and fontconfig dereferences a failed allocation (SIGSEGV). So a
// program that draws checks first that its limits leave the room a drawing
// takes, and refuses with one line when they do not; and while it draws, a
// fault ends it with a fixed message and a known status instead of a signal.
//
//   std::string refusal = programs::prepareDrawing(width * height);
//   if (!refusal.empty()) { print("--screenshot " + refusal); return programs::kNoRoomStatus; }
//   programs::DrawingFaultGuard guard("Messenger: the screenshot's drawing failed");
//   ... draw, then write the file ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace programs {

// A drawing refused before it began: the limits leave too little room.
inline constexpr int kNoRoomStatus = 3;
// A drawing ended by a fault, almost always memory that ran out after all.
inline constexpr int kDrawingFaultStatus = 4;

inline constexpr uint64_t kMiB = 1024 * 1024;

// A process's soft limits, in bytes; nullopt for none.
struct MemoryLimits {
    std::optional<uint64_t> addressSpace; // RLIMIT_AS
    std::optional<uint64_t> data;         // RLIMIT_DATA
};

// What a process holds, in bytes: all its mappings, and the private
// writable ones that RLIMIT_DATA counts.
struct MemoryUse {
    uint64_t addressSpace = 0;
    uint64_t data = 0;
};

// How much more a drawing takes, in bytes, beyond what the process holds
// when it starts: the drawing libraries and fontconfig's configuration and
// caches, the stacks of the threads pango starts (each `threadStack` bytes),
// and the image of `pixels` ARGB pixels a few times over (the bitmap, the
// image made from it, the encoder's copy). The figures are measured: the
// smallest limits under which every screen is drawn, at scales 2 and 3 and
// with thread stacks of 1 and 2 MiB, with room to spare. Messenger's
// launch holds about 16 MiB, so a screenshot at scale 2 asks for about
// 62 MiB of address space.
MemoryUse drawingNeed(uint64_t pixels, uint64_t threadStack);

// "" when `limits` leave `need` beyond `use`; otherwise the reason, as
// "needs about N MiB of address space; the limit is M MiB" (or "of data
// space" for RLIMIT_DATA), N counting what the process holds already.
std::string roomRefusal(const MemoryLimits& limits, const MemoryUse& use, const MemoryUse& need);

// Readies this process for a drawing of `pixels` pixels and answers
// roomRefusal for its limits, what it holds now and the stack size its new
// threads get. Under a limit two things change from then on, so that the
// room a drawing takes is small and the same from run to run: malloc keeps
// to one arena (each arena a new thread makes reserves 64 MiB of address
// space), and new threads get stacks of 2 MiB rather than RLIMIT_STACK's
// size (8 MiB by default, each counted whole against the limits, however
// little of it is used). Without a limit nothing changes.
std::string prepareDrawing(uint64_t pixels);

// While a guard lives, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP and SIGABRT
// end the process at once: `message`, the signal's name and a new line are
// written to the standard error with write(2), then _exit with
// kDrawingFaultStatus. Nothing else runs, so nothing half-made is written
// afterwards. The handler runs on a stack of its own on the thread that
// made the guard. Guards do not nest; `message` must outlive the guard.
class DrawingFaultGuard {
public:
    explicit DrawingFaultGuard(const char* message);
    ~DrawingFaultGuard();
    DrawingFaultGuard(const DrawingFaultGuard&) = delete;
    DrawingFaultGuard& operator=(const DrawingFaultGuard&) = delete;
};

} // namespace programs
