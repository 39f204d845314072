// Reading a bitmap context's buffer in tests: the bytes of one pixel by
// column and buffer row (row 0 is the top of the image).
#pragma once

#include "coregraphics/CGContext.h"

#include <cstdint>
#include <vector>

namespace cgtest {

inline std::vector<uint8_t> pixelAt(CGContextRef ctx, size_t column, size_t row) {
    const auto* data = static_cast<const uint8_t*>(CGBitmapContextGetData(ctx));
    const size_t bpp = CGBitmapContextGetBitsPerPixel(ctx) / 8;
    const uint8_t* p = data + row * CGBitmapContextGetBytesPerRow(ctx) + column * bpp;
    return {p, p + bpp};
}

inline Ref<CGContext> rgbaContext(size_t width, size_t height) {
    return CGBitmapContextCreate(nullptr, width, height, 8, 0, CGColorSpaceCreateDeviceRGB(),
                                 kCGImageAlphaPremultipliedLast);
}

using Bytes = std::vector<uint8_t>;

// Opaque colours and nothing, as RGBA bytes.
inline const Bytes kRed{0xFF, 0, 0, 0xFF};
inline const Bytes kGreen{0, 0xFF, 0, 0xFF};
inline const Bytes kBlue{0, 0, 0xFF, 0xFF};
inline const Bytes kWhite{0xFF, 0xFF, 0xFF, 0xFF};
inline const Bytes kNone{0, 0, 0, 0};
using Grid = std::vector<std::vector<Bytes>>; // buffer rows, top first

// Every pixel, buffer row by buffer row, for comparing a whole small bitmap.
inline Grid pixels(CGContextRef ctx) {
    Grid grid(CGBitmapContextGetHeight(ctx));
    for (size_t row = 0; row < grid.size(); ++row) {
        for (size_t col = 0; col < CGBitmapContextGetWidth(ctx); ++col) {
            grid[row].push_back(pixelAt(ctx, col, row));
        }
    }
    return grid;
}

// The flip a UIKit context starts with: origin top left, y down.
inline void flip(CGContextRef ctx) {
    CGContextTranslateCTM(ctx, 0, static_cast<CGFloat>(CGBitmapContextGetHeight(ctx)));
    CGContextScaleCTM(ctx, 1, -1);
}

} // namespace cgtest
