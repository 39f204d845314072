// The rasteriser behind bitmap contexts, internal to the library. Shapes
// become coverage in a cairo A8 surface the size of their pixel bounds; the
// coverage is narrowed by the clip (a full-size A8 mask) and pixman
// composites the paint through it straight into the buffer in its own byte
// order (a8b8g8r8 for RGBA, b8g8r8a8 for ARGB, x8b8g8r8 for RGBX, a8 for
// alpha). The grey layout, and buffers pixman cannot address (rows or start
// not on 4 bytes), go through an ARGB32 scratch copy of the box that is
// converted back after each call.
#pragma once

#include "CGContext.h"
#include "CGDrawingLibraries.h"
#include "CGFormat.h"

#include <algorithm>
#include <cairo.h>
#include <memory>
#include <optional>
#include <pixman.h>
#include <vector>

namespace cg {

struct PixmanUnref {
    void operator()(pixman_image_t* image) const { libs::pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanUnref>;

struct CairoSurfaceDestroy {
    void operator()(cairo_surface_t* s) const { libs::cairo_surface_destroy(s); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceDestroy>;

struct CairoDestroy {
    void operator()(cairo_t* cr) const { libs::cairo_destroy(cr); }
};
using Cairo = std::unique_ptr<cairo_t, CairoDestroy>;

constexpr size_t kMaxSide = 16384;
constexpr size_t kMaxBytes = size_t{256} << 20;

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

// An A8 mask of the whole bitmap; 255 lets everything through. Made clear
// (nothing through), or uninitialised for a caller that writes all of it.
struct ClipMask {
    int width = 0, height = 0, stride = 0;
    std::unique_ptr<uint32_t[]> words; // 4-byte aligned storage for pixman

    ClipMask(int w, int h, bool clear = true) : width(w), height(h), stride((w + 3) & ~3) {
        const size_t count = static_cast<size_t>(stride) * static_cast<size_t>(h) / 4;
        words = std::make_unique_for_overwrite<uint32_t[]>(count);
        if (clear) {
            std::fill_n(words.get(), count, 0u);
        }
    }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(words.get()); }
    PixmanImage image() const {
        return PixmanImage(
            libs::pixman_image_create_bits(PIXMAN_a8, width, height, words.get(), stride));
    }
};

// A colour as it paints: straight components in the context's model; none
// for pattern colours, which this stand-in does not paint.
struct Paint {
    CGFloat r = 0, g = 0, b = 0, a = 1;
    bool none = false;
};

struct GState {
    CGAffineTransform ctm;
    std::shared_ptr<const ClipMask> clip; // null: nothing clipped
    Paint fill, stroke;
    CGFloat lineWidth = 1;
    CGBlendMode blend = kCGBlendModeNormal;
    CGFloat alpha = 1;
    bool antialias = true;
    CGInterpolationQuality interpolation = kCGInterpolationDefault;
};

struct ContextState {
    Format format;
    int width = 0, height = 0;
    size_t bytesPerRow = 0;
    uint8_t* data = nullptr;
    // The buffer when the context made it (data nil at creation). An image
    // taken from the context shares it; the next call that writes copies it
    // first while an image still holds it (see unshare).
    std::shared_ptr<Pixels> own;
    bool exposed = false;  // CGBitmapContextGetData handed out its address
    bool clear = false;    // every byte of an own buffer is 0...
    bool unfilled = false; // ...but its memory is not written yet (see fill)
    Ref<CGColorSpace> space;
    GState g;
    std::vector<GState> saved;
    PathData path; // in the default (y-up, pixel) space
};

// Coverage of a shape over its box, already narrowed by the clip. No image
// means every pixel of the box is covered fully (a rectangle on pixel edges,
// nothing clipped). The image may be the clip's own mask, borrowed: `clip`
// then keeps it alive, and nothing writes into it.
struct Coverage {
    Box box;
    CairoSurface surface; // the pixels behind `image` when cairo drew them
    PixmanImage image;
    int maskX = 0, maskY = 0; // the box's top-left pixel in `image`
    std::shared_ptr<const ClipMask> clip;
};

// An image as pixman samples it: a view of the image's own bytes where
// pixman reads their layout, otherwise a converted copy. Drawn pixel for
// pixel (upright or upside down) it has no transform and its pixel (0, 0)
// lands on device pixel `origin`; otherwise a transform places it and the
// origin is (0, 0).
struct ImageSource {
    PixmanImage image;
    std::vector<uint32_t> converted;
    int originX = 0, originY = 0;
};

// What a source gives: an image's colours, or what it lets through as a
// mask (see CGContextClipToMask).
enum class Sampling { colour, coverage };

enum class Shape { fill, evenOddFill, stroke };

// The default space (y up, pixels) through `t` to cairo's pixels (y down).
cairo_matrix_t deviceMatrix(const ContextState& s, const CGAffineTransform& t);

// Coverage of a shape (in the default space) over its pixel bounds, already
// narrowed by the clip; nullopt when it covers no pixel.
std::optional<Coverage> coverage(const ContextState& s, const PathData& path, Shape shape);
std::optional<Coverage> rectCoverage(const ContextState& s, CGRect rect); // through the CTM
void narrowByClip(const ContextState& s, Coverage& c);
// The clip becomes the coverage (nullopt: nothing at all).
void setClip(ContextState& s, const std::optional<Coverage>& c);

pixman_op_t pixmanOp(CGBlendMode mode);
// Writes the zeros a new buffer holds, unless already written. A call that
// reads the buffer, or writes less than all of it, comes after this.
void fill(ContextState& s);
// Makes the buffer the context's alone, copying it while an image taken
// from the context still holds it. Every write of the buffer comes after it.
void unshare(ContextState& s);
// `source` through the coverage into the buffer with `op`; only covered
// pixels change, whatever the operator. The source's pixel (0, 0) lies on
// device pixel (originX, originY) (untransformed sources only).
void composite(ContextState& s, pixman_op_t op, pixman_image_t* source, const Coverage& c,
               int originX = 0, int originY = 0);

uint8_t toByte(CGFloat v); // 0...1 to 0...255, round to nearest
PixmanImage solid(const Paint& p, CGFloat alpha);
// Multiplies an untransformed image's pixels by the global alpha, which
// scales every source, whatever the blend mode.
void multiplyByAlpha(pixman_image_t* image, CGFloat alpha, int width, int height);
void paintShape(ContextState& s, const PathData& path, Shape shape, const Paint& paint);
Paint paintFor(const ContextState& s, CGColorRef color);
Paint rgbPaint(const ContextState& s, CGFloat r, CGFloat g, CGFloat b, CGFloat a);

// `image` placed in `rect` the Core Graphics way under the current CTM, as
// pixman samples it; nullopt when the placement cannot be inverted. With
// `writable` the source is always a copy, which the caller may change.
std::optional<ImageSource> imageSource(const ContextState& s, CGImageRef image, CGRect rect,
                                       Sampling sampling, bool writable);
bool drawable(CGImageRef image, CGRect rect);
// The clip becomes what `mask` lets through inside the coverage.
void setClipToMask(ContextState& s, const Coverage& c, const ImageSource& mask);
bool layoutWanted(CGColorSpaceRef space, CGBitmapInfo info, std::optional<Format>& format);

} // namespace cg
