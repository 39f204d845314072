// The largest bitmap Core Graphics makes: 16384 pixels a side and 256 MiB
// of 4-byte pixels. The category routines ask first, so that a huge image
// never allocates a buffer only to have the bitmap refused.
#pragma once

#include <cstddef>

namespace tweakutils {

inline constexpr size_t kMaxBitmapSide = 16384;
inline constexpr size_t kMaxBitmapBytes = size_t(256) * 1024 * 1024;

// Whether a width × height bitmap of 4-byte pixels is within those limits.
inline bool fitsBitmap(size_t width, size_t height) {
    return width >= 1 && height >= 1 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
           width * height * 4 <= kMaxBitmapBytes;
}

} // namespace tweakutils
