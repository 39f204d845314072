// The 32-bit pixel at (x, y) of a cairo image surface, as cairo keeps it:
// premultiplied ARGB in one native-endian word; an RGB24 surface reads as
// opaque. For tests that compare drawn pixels with worked-out ones.
#pragma once

#include <cairo.h>
#include <cstdint>

inline uint32_t cairoPixel(cairo_surface_t* surface, int x, int y) {
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    const uint32_t word = reinterpret_cast<const uint32_t*>(row)[x];
    return cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24 ? word | 0xFF000000u
                                                                         : word;
}
