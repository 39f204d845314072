// What the scaling's two passes share: the tables of taps and the plan of
// one call. Internal to the library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nyx_accelerate {

// For each of `outputs` output pixels, `count` taps: an offset into the
// source line (clamped to it, so edge pixels repeat) and a weight; the
// weights of one output sum to 1, padding taps weigh 0.
struct Taps {
    size_t outputs = 0;
    size_t count = 0;
    int32_t* offsets = nullptr;
    float* weights = nullptr;
};

// The horizontal pass also reads the taps of an output as one run of
// adjacent source pixels, several pixels per vector, wherever the run lies
// inside the row: its taps padded with zero weights to a multiple of
// kRunTaps, each weight repeated for the four channels.
constexpr size_t kRunTaps = 4;

struct Runs {
    size_t count = 0;          // taps per output, a multiple of kRunTaps
    int32_t* starts = nullptr; // byte offset of the first tap, or -1
    float* weights = nullptr;  // count × 4 per output
};

struct ScalePlan {
    const uint8_t* src = nullptr;
    size_t srcHeight = 0;
    size_t srcRowBytes = 0;
    uint8_t* dest = nullptr;
    size_t destRowBytes = 0;
    Taps horizontal; // offsets in bytes within a source row
    Runs runs;
    Taps vertical; // offsets in source rows
    // The intermediate: a ring of ringRows rows of horizontal.outputs pixels
    // of four floats, source row r in slot r % ringRows, and room for one
    // output's taps as slots.
    float* intermediate = nullptr;
    size_t ringRows = 0;
    int32_t* slots = nullptr;
};

// Runs both passes with the best SIMD target of this machine.
void runScale(const ScalePlan& plan);

} // namespace nyx_accelerate
