// PNG files through cairo: an owner of a cairo image surface, a reader that
// refuses hostile files in bounded time and memory (the screenshots come
// from a program of the device), and an atomic writer.
//
//   PngRead r = readPng(path);
//   if (!r.surface) { report(r.error); }
//   std::string error = writePngAtomically(sheet.get(), dir + "/contact-sheet.png");
#pragma once

#include <cairo.h>
#include <memory>
#include <string>

namespace preview {

struct SurfaceRelease {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

struct ContextRelease {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Context = std::unique_ptr<cairo_t, ContextRelease>;

// An ARGB image surface of the size, or an empty Surface when cairo refuses.
Surface makeImage(int width, int height);

inline constexpr size_t kMaxPngBytes = size_t{64} << 20;
inline constexpr int kMaxPngSide = 8192;

struct PngRead {
    Surface surface; // empty on failure
    std::string error;
};

// Reads a PNG file. Anything but a regular file, a file over kMaxPngBytes,
// one whose header is not PNG's or declares a side over kMaxPngSide (checked
// before any pixel is decoded), and one cairo cannot decode (truncated,
// corrupt) are refused with the reason.
PngRead readPng(const std::string& path);

// Writes the surface as a PNG at `path` with the atomic writer
// (foundation/AtomicWrite.h): a reader sees the old image or the new one, a
// link at `path` is replaced, never written through, and a writer killed
// before the image is whole leaves nothing. Answers "" or what failed.
std::string writePngAtomically(cairo_surface_t* surface, const std::string& path);

} // namespace preview
