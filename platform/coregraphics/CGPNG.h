// PNG files to images and back, for UIKit's image loading and
// UIImagePNGRepresentation (the platform's ImageIO is not modelled).
//
//   std::string why;
//   Ref<CGImage> image = CGImageCreateWithPNGData(bytes.data(), bytes.size(), &why);
//   if (!image) { /* why: "PNG: truncated data", ... */ }
//   Ref<NSData> file = CGImageCopyPNGData(image);
//
// Decoding reads grey, grey with alpha, RGB, RGBA and palette files of any
// bit depth, with or without transparency chunks and interlacing, into RGBA
// premultiplied last (16-bit samples are scaled to 8 bits, rounding); gamma
// and colour chunks are ignored. Corrupt or truncated data, a bad checksum
// in any chunk, sides past 16384 pixels, an image of more pixels than the
// decoding budget admits (checked from the header, before anything is
// allocated) and one whose pixels would take the process past the budget's
// bytes alive are refused (see CGDecodeBudget.h).
//
// Encoding is deterministic: the same pixels give the same bytes. It writes
// IHDR, IDAT and IEND only (no time, gamma or text chunks) without
// interlacing, tuned for screen images: the "Up" filter on every row and
// compression level 1. RGBA and ARGB images are written as 8-bit RGBA (alpha
// straight), or as RGB when every pixel is opaque; RGBX as RGB, grey as grey,
// alpha only as grey with alpha (grey 0).
#pragma once

#include "CGImage.h"

#include <string>

namespace cg {
class DecodeBudget;
}

// Draws on the process's decoding budget.
NYX_EXPORT Ref<CGImage> CGImageCreateWithPNGData(const uint8_t* bytes, size_t length,
                                                 std::string* error = nullptr);
NYX_EXPORT Ref<CGImage> CGImageCreateWithPNGDataObject(NSData* data);
// Nil for a nil image.
NYX_EXPORT Ref<NSData> CGImageCopyPNGData(CGImageRef image);

namespace cg {
inline constexpr size_t kMaxPNGSide = 16384;

// CGImageCreateWithPNGData against a budget of the caller's, which must
// outlive the image.
NYX_EXPORT Ref<CGImage> decodePNG(const uint8_t* bytes, size_t length, DecodeBudget& budget,
                                  std::string* error = nullptr);
} // namespace cg
