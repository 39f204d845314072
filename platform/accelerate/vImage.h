// Accelerate's image scaling: vImageScale_ARGB8888 resamples one buffer of
// 8-bit ARGB pixels (premultiplied alpha, byte order A, R, G, B) into
// another with a separable Lanczos kernel. See docs/accelerate.md.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

typedef unsigned long vImagePixelCount;
typedef long vImage_Error;
typedef uint32_t vImage_Flags;

// A picture in memory: height rows of width pixels, each row rowBytes apart.
typedef struct vImage_Buffer {
    void* data;
    vImagePixelCount height;
    vImagePixelCount width;
    size_t rowBytes;
} vImage_Buffer;

enum : vImage_Flags {
    kvImageNoFlags = 0,
    // Tiling is a choice of the implementation; this one never tiles.
    kvImageDoNotTile = 16,
    // A Lanczos kernel of five lobes instead of three.
    kvImageHighQualityResampling = 32,
    // Only report, as a positive result, the size of the temporary buffer
    // the call would need; nothing is read or written.
    kvImageGetTempBufferSize = 128,
};

enum : vImage_Error {
    kvImageNoError = 0,
    // A row (width × 4 bytes) does not fit in rowBytes.
    kvImageRoiLargerThanInputBuffer = -21766,
    // A temporary buffer, or memory for one, could not be had.
    kvImageMemoryAllocationError = -21771,
    // A buffer, or a buffer's data, is NULL.
    kvImageNullPointerArgument = -21772,
    // A width or height of zero, or sizes whose working memory would not
    // fit in size_t.
    kvImageInvalidParameter = -21773,
    // A flag this function does not know.
    kvImageUnknownFlagsBit = -21775,
};

// Scales src into dest. tempBuffer is NULL (the function allocates and
// frees its own) or at least the size kvImageGetTempBufferSize reports for
// the same arguments. Returns kvImageNoError, or a negative error code and
// writes nothing.
__attribute__((visibility("default"))) vImage_Error vImageScale_ARGB8888(const vImage_Buffer* src,
                                                                         const vImage_Buffer* dest,
                                                                         void* tempBuffer,
                                                                         vImage_Flags flags);
}
