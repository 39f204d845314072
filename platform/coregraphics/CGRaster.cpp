// Drawing into a bitmap: shapes to coverage with cairo, the clip, and
// pixman compositing in the buffer's own byte order (see CGRaster.h).
#include "CGRaster.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "the pixman formats below are chosen for little-endian words");

namespace cg {
namespace {

CGPoint toDevice(const ContextState& s, CGPoint p) {
    return {p.x, s.height - p.y};
}

Box clampBox(const ContextState& s, double x0, double y0, double x1, double y1) {
    const auto lo = [](double v, int limit) {
        return static_cast<int>(std::clamp(std::floor(v), 0.0, static_cast<double>(limit)));
    };
    const auto hi = [](double v, int limit) {
        return static_cast<int>(std::clamp(std::ceil(v), 0.0, static_cast<double>(limit)));
    };
    Box b;
    b.x = lo(x0, s.width);
    b.y = lo(y0, s.height);
    b.w = hi(x1, s.width) - b.x;
    b.h = hi(y1, s.height) - b.y;
    return b;
}

Box pathBox(const ContextState& s, const PathData& path, double grow) {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const PathElement& e : path.elements()) {
        const int n = e.op == PathOp::curve ? 3 : 1;
        for (int i = 0; i < n; ++i) {
            const CGPoint d = toDevice(s, e.points[i]);
            x0 = std::min(x0, d.x), y0 = std::min(y0, d.y);
            x1 = std::max(x1, d.x), y1 = std::max(y1, d.y);
        }
    }
    if (!(x0 <= x1) || !(y0 <= y1) || !std::isfinite(x0 + x1 + y0 + y1)) {
        return {};
    }
    return clampBox(s, x0 - grow, y0 - grow, x1 + grow, y1 + grow);
}

void emitPath(cairo_t* cr, const ContextState& s, const PathData& path) {
    for (const PathElement& e : path.elements()) {
        const CGPoint p = toDevice(s, e.points[0]);
        switch (e.op) {
        case PathOp::move:
            libs::cairo_move_to(cr, p.x, p.y);
            break;
        case PathOp::line:
            libs::cairo_line_to(cr, p.x, p.y);
            break;
        case PathOp::curve: {
            const CGPoint c2 = toDevice(s, e.points[1]), end = toDevice(s, e.points[2]);
            libs::cairo_curve_to(cr, p.x, p.y, c2.x, c2.y, end.x, end.y);
            break;
        }
        case PathOp::close:
            libs::cairo_close_path(cr);
            break;
        }
    }
}

// Where pixman composites for one call: the buffer itself, or a scratch
// ARGB32 copy of the box written back when the lease ends.
class Target {
public:
    Target(ContextState& s, Box box) : s_(s), box_(box) {
        const bool aligned = s.bytesPerRow % 4 == 0 && reinterpret_cast<uintptr_t>(s.data) % 4 == 0;
        if (s.format.layout != Layout::grey && aligned) {
            image_.reset(libs::pixman_image_create_bits(nativeFormat(), s.width, s.height,
                                                        reinterpret_cast<uint32_t*>(s.data),
                                                        static_cast<int>(s.bytesPerRow)));
            dx_ = box.x, dy_ = box.y;
            return;
        }
        scratch_.resize(static_cast<size_t>(box.w) * static_cast<size_t>(box.h));
        forEachPixel([](uint8_t* p, uint32_t& word, Layout layout) {
            const PremultipliedPixel px = loadPixel(layout, p);
            word = uint32_t{px.a} << 24 | uint32_t{px.r} << 16 | uint32_t{px.g} << 8 | px.b;
        });
        image_.reset(libs::pixman_image_create_bits(PIXMAN_a8r8g8b8, box.w, box.h, scratch_.data(),
                                                    box.w * 4));
    }
    ~Target() {
        image_.reset();
        if (!scratch_.empty()) {
            forEachPixel([](uint8_t* p, uint32_t& w, Layout layout) {
                storePixel(layout, p,
                           {static_cast<uint8_t>(w >> 24), static_cast<uint8_t>(w >> 16),
                            static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
            });
        } else if (s_.format.layout == Layout::rgbx) {
            // pixman leaves the unused byte as it computed it; it reads 0xFF.
            for (int y = box_.y; y < box_.y + box_.h; ++y) {
                uint8_t* row = s_.data + static_cast<size_t>(y) * s_.bytesPerRow;
                for (int x = box_.x; x < box_.x + box_.w; ++x) {
                    row[static_cast<size_t>(x) * 4 + 3] = 0xFF;
                }
            }
        }
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    pixman_image_t* image() const { return image_.get(); }
    int dx() const { return dx_; }
    int dy() const { return dy_; }

private:
    pixman_format_code_t nativeFormat() const {
        switch (s_.format.layout) {
        case Layout::rgba:
            return PIXMAN_a8b8g8r8;
        case Layout::argb:
            return PIXMAN_b8g8r8a8;
        case Layout::rgbx:
            return PIXMAN_x8b8g8r8;
        default:
            return PIXMAN_a8;
        }
    }

    template <class F>
    void forEachPixel(F&& f) {
        const size_t bpp = s_.format.bytesPerPixel;
        for (int y = 0; y < box_.h; ++y) {
            uint8_t* row = s_.data + static_cast<size_t>(box_.y + y) * s_.bytesPerRow;
            for (int x = 0; x < box_.w; ++x) {
                f(row + static_cast<size_t>(box_.x + x) * bpp,
                  scratch_[static_cast<size_t>(y) * static_cast<size_t>(box_.w) +
                           static_cast<size_t>(x)],
                  s_.format.layout);
            }
        }
    }

    ContextState& s_;
    Box box_;
    std::vector<uint32_t> scratch_;
    PixmanImage image_;
    int dx_ = 0, dy_ = 0;
};

// Operators that change the destination where the source is transparent
// would reach past the shape; they are applied to a copy and blended back
// through the coverage, so only the painted pixels change.
bool unbounded(pixman_op_t op) {
    return op == PIXMAN_OP_CLEAR || op == PIXMAN_OP_SRC || op == PIXMAN_OP_IN ||
           op == PIXMAN_OP_OUT || op == PIXMAN_OP_IN_REVERSE || op == PIXMAN_OP_ATOP_REVERSE;
}

PixmanImage opaque() {
    const pixman_color_t white{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    return PixmanImage(libs::pixman_image_create_solid_fill(&white));
}

bool whole(CGFloat v) {
    return std::isfinite(v) && v == std::floor(v);
}

// The pixel box of a rectangle outline (in the default space) whose corners
// all lie on pixel edges and whose sides run along the axes, clamped to the
// bitmap; nullopt for any other outline.
std::optional<Box> pixelAlignedBox(const ContextState& s, const PathData& path) {
    const std::vector<PathElement>& e = path.elements();
    if (e.size() != 5 || e[0].op != PathOp::move || e[1].op != PathOp::line ||
        e[2].op != PathOp::line || e[3].op != PathOp::line || e[4].op != PathOp::close) {
        return std::nullopt;
    }
    const CGPoint p[] = {e[0].points[0], e[1].points[0], e[2].points[0], e[3].points[0]};
    const bool alongX =
        p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
    const bool alongY =
        p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
    if (!alongX && !alongY) {
        return std::nullopt;
    }
    for (const CGPoint& q : p) {
        if (!whole(q.x) || !whole(q.y)) {
            return std::nullopt;
        }
    }
    const CGFloat x0 = std::min(p[0].x, p[2].x), x1 = std::max(p[0].x, p[2].x);
    const CGFloat y0 = std::min(p[0].y, p[2].y), y1 = std::max(p[0].y, p[2].y);
    return clampBox(s, x0, s.height - y1, x1, s.height - y0);
}

// The layout pixman reads an image's bytes in, for what is sampled, or
// nullopt where they need converting first (grey, and the luminance of an
// image without alpha used as a mask). Of RGBA as a mask only the alpha
// counts, the top byte of each word as in a8r8g8b8, which pixman reads
// without reordering the colours.
std::optional<pixman_format_code_t> viewFormat(Layout layout, Sampling sampling) {
    switch (layout) {
    case Layout::rgba:
        return sampling == Sampling::colour ? PIXMAN_a8b8g8r8 : PIXMAN_a8r8g8b8;
    case Layout::argb:
        return PIXMAN_b8g8r8a8;
    case Layout::rgbx:
        return sampling == Sampling::colour ? std::optional(PIXMAN_x8b8g8r8) : std::nullopt;
    case Layout::alpha:
        return PIXMAN_a8;
    case Layout::grey:
        return std::nullopt;
    }
    return std::nullopt;
}

// A placement that moves whole pixels and flips at most vertically: image
// pixel (u, v) covers device pixel (u + x, y + v), or (u + x, y - 1 - v)
// when flipped.
struct PixelShift {
    int x, y;
    bool flipped;
};

std::optional<PixelShift> pixelShift(const CGAffineTransform& t) {
    constexpr CGFloat kLimit = 1 << 30;
    if (t.a != 1 || t.b != 0 || t.c != 0 || (t.d != 1 && t.d != -1) || !whole(t.tx) ||
        !whole(t.ty) || std::fabs(t.tx) > kLimit || std::fabs(t.ty) > kLimit) {
        return std::nullopt;
    }
    return PixelShift{static_cast<int>(t.tx), static_cast<int>(t.ty), t.d == -1};
}

} // namespace

// The default space to cairo's pixels: y runs down from the top row.
cairo_matrix_t deviceMatrix(const ContextState& s, const CGAffineTransform& t) {
    cairo_matrix_t m;
    libs::cairo_matrix_init(&m, t.a, -t.b, t.c, -t.d, t.tx, s.height - t.ty);
    return m;
}

void narrowByClip(const ContextState& s, Coverage& c) {
    if (!s.g.clip) {
        return;
    }
    PixmanImage clip = s.g.clip->image();
    if (!c.image) {
        // Full coverage narrowed by the clip is the clip itself over the box.
        c.image = std::move(clip);
        c.maskX = c.box.x, c.maskY = c.box.y;
        c.clip = s.g.clip;
        return;
    }
    libs::pixman_image_composite32(PIXMAN_OP_IN, clip.get(), nullptr, c.image.get(), c.box.x,
                                   c.box.y, 0, 0, c.maskX, c.maskY, c.box.w, c.box.h);
}

std::optional<Coverage> coverage(const ContextState& s, const PathData& path, Shape shape) {
    // Filled coverage never leaves the pixels the outline's bounds touch.
    double grow = 0;
    if (shape == Shape::stroke) {
        const CGAffineTransform& t = s.g.ctm;
        grow = 1 + s.g.lineWidth * std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d)) * 2;
    }
    Coverage c;
    // A rectangle on pixel edges covers every pixel inside it fully, which
    // the box says without cairo drawing it.
    if (std::optional<Box> box = shape == Shape::stroke ? std::nullopt : pixelAlignedBox(s, path)) {
        if (box->empty()) {
            return std::nullopt;
        }
        c.box = *box;
        narrowByClip(s, c);
        return c;
    }
    c.box = pathBox(s, path, grow);
    if (c.box.empty()) {
        return std::nullopt;
    }
    c.surface.reset(libs::cairo_image_surface_create(CAIRO_FORMAT_A8, c.box.w, c.box.h));
    if (libs::cairo_surface_status(c.surface.get()) != CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    libs::cairo_surface_set_device_offset(c.surface.get(), -c.box.x, -c.box.y);
    Cairo cr(libs::cairo_create(c.surface.get()));
    libs::cairo_set_antialias(cr.get(),
                              s.g.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    emitPath(cr.get(), s, path);
    if (shape == Shape::stroke) {
        // The path is fixed in pixels already; the pen follows the CTM.
        const cairo_matrix_t m = deviceMatrix(s, s.g.ctm);
        libs::cairo_set_matrix(cr.get(), &m);
        libs::cairo_set_line_width(cr.get(), s.g.lineWidth);
        libs::cairo_stroke(cr.get());
    } else {
        libs::cairo_set_fill_rule(cr.get(), shape == Shape::evenOddFill ? CAIRO_FILL_RULE_EVEN_ODD
                                                                        : CAIRO_FILL_RULE_WINDING);
        libs::cairo_fill(cr.get());
    }
    cr.reset();
    libs::cairo_surface_flush(c.surface.get());
    c.image.reset(libs::pixman_image_create_bits(
        PIXMAN_a8, c.box.w, c.box.h,
        reinterpret_cast<uint32_t*>(libs::cairo_image_surface_get_data(c.surface.get())),
        libs::cairo_image_surface_get_stride(c.surface.get())));
    narrowByClip(s, c);
    return c;
}

std::optional<Coverage> rectCoverage(const ContextState& s, CGRect rect) {
    PathData path;
    path.addRect(rect, s.g.ctm);
    return coverage(s, path, Shape::fill);
}

pixman_op_t pixmanOp(CGBlendMode mode) {
    switch (mode) {
    case kCGBlendModeMultiply:
        return PIXMAN_OP_MULTIPLY;
    case kCGBlendModeScreen:
        return PIXMAN_OP_SCREEN;
    case kCGBlendModeOverlay:
        return PIXMAN_OP_OVERLAY;
    case kCGBlendModeDarken:
        return PIXMAN_OP_DARKEN;
    case kCGBlendModeLighten:
        return PIXMAN_OP_LIGHTEN;
    case kCGBlendModeColorDodge:
        return PIXMAN_OP_COLOR_DODGE;
    case kCGBlendModeColorBurn:
        return PIXMAN_OP_COLOR_BURN;
    case kCGBlendModeSoftLight:
        return PIXMAN_OP_SOFT_LIGHT;
    case kCGBlendModeHardLight:
        return PIXMAN_OP_HARD_LIGHT;
    case kCGBlendModeDifference:
        return PIXMAN_OP_DIFFERENCE;
    case kCGBlendModeExclusion:
        return PIXMAN_OP_EXCLUSION;
    case kCGBlendModeHue:
        return PIXMAN_OP_HSL_HUE;
    case kCGBlendModeSaturation:
        return PIXMAN_OP_HSL_SATURATION;
    case kCGBlendModeColor:
        return PIXMAN_OP_HSL_COLOR;
    case kCGBlendModeLuminosity:
        return PIXMAN_OP_HSL_LUMINOSITY;
    case kCGBlendModeClear:
        return PIXMAN_OP_CLEAR;
    case kCGBlendModeCopy:
        return PIXMAN_OP_SRC;
    case kCGBlendModeSourceIn:
        return PIXMAN_OP_IN;
    case kCGBlendModeSourceOut:
        return PIXMAN_OP_OUT;
    case kCGBlendModeSourceAtop:
        return PIXMAN_OP_ATOP;
    case kCGBlendModeDestinationOver:
        return PIXMAN_OP_OVER_REVERSE;
    case kCGBlendModeDestinationIn:
        return PIXMAN_OP_IN_REVERSE;
    case kCGBlendModeDestinationOut:
        return PIXMAN_OP_OUT_REVERSE;
    case kCGBlendModeDestinationAtop:
        return PIXMAN_OP_ATOP_REVERSE;
    case kCGBlendModeXOR:
        return PIXMAN_OP_XOR;
    case kCGBlendModePlusLighter:
        return PIXMAN_OP_ADD;
    default:
        return PIXMAN_OP_OVER;
    }
}

void fill(ContextState& s) {
    if (std::exchange(s.unfilled, false)) {
        std::memset(s.data, 0, s.own->size());
    }
}

void unshare(ContextState& s) {
    if (!s.own) {
        return;
    }
    if (s.own.use_count() == 1) {
        // Whatever a former sharer did with the pixels happened before it
        // let go of them. ThreadSanitizer does not model fences (and GCC
        // refuses them under it); it sees the count's own atomics instead.
#if !defined(__SANITIZE_THREAD__)
        std::atomic_thread_fence(std::memory_order_acquire);
#endif
        return;
    }
    auto copy = std::make_shared<Pixels>(s.own->size());
    std::memcpy(copy->data(), s.own->data(), copy->size());
    s.own = std::move(copy);
    s.data = s.own->data();
}

void composite(ContextState& s, pixman_op_t op, pixman_image_t* source, const Coverage& c,
               int originX, int originY) {
    const Box& b = c.box;
    // Over bytes that are all still 0, OVER gives the source through the
    // coverage, which is what SRC writes without reading them (pixman applies
    // the mask to the source first). Without alpha, 0 is opaque black, and
    // the colour OVER leaves is the source's all the same.
    const bool overClear = std::exchange(s.clear, false) && op == PIXMAN_OP_OVER;
    // Such a SRC over every pixel of rows without padding writes the whole
    // buffer, so the zeros it replaces need never be written.
    if (overClear && b.x == 0 && b.y == 0 && b.w == s.width && b.h == s.height &&
        s.bytesPerRow == size_t(s.width) * s.format.bytesPerPixel) {
        s.unfilled = false;
    }
    fill(s);
    unshare(s);
    if (overClear) {
        op = PIXMAN_OP_SRC;
    }
    const int sx = b.x - originX, sy = b.y - originY;
    Target t(s, b);
    pixman_image_t* cover = c.image.get();
    // A fully covered box takes any operator directly (which is what
    // blending a copy back through the coverage would give), and SRC over
    // clear bytes is bounded by its mask.
    if (!cover || !unbounded(op) || overClear) {
        libs::pixman_image_composite32(op, source, cover, t.image(), sx, sy, c.maskX, c.maskY,
                                       t.dx(), t.dy(), b.w, b.h);
        return;
    }
    PixmanImage copy(libs::pixman_image_create_bits(libs::pixman_image_get_format(t.image()), b.w,
                                                    b.h, nullptr, 0));
    libs::pixman_image_composite32(PIXMAN_OP_SRC, t.image(), nullptr, copy.get(), t.dx(), t.dy(), 0,
                                   0, 0, 0, b.w, b.h);
    libs::pixman_image_composite32(op, source, nullptr, copy.get(), sx, sy, 0, 0, 0, 0, b.w, b.h);
    libs::pixman_image_composite32(PIXMAN_OP_OUT_REVERSE, cover, nullptr, t.image(), c.maskX,
                                   c.maskY, 0, 0, t.dx(), t.dy(), b.w, b.h);
    libs::pixman_image_composite32(PIXMAN_OP_ADD, copy.get(), cover, t.image(), 0, 0, c.maskX,
                                   c.maskY, t.dx(), t.dy(), b.w, b.h);
}

uint8_t toByte(CGFloat v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// Premultiplied with round-to-nearest: (1, 0, 0, 0.5) gives 0x80 0 0 0x80.
PixmanImage solid(const Paint& p, CGFloat alpha) {
    const CGFloat a = std::clamp(p.a, 0.0, 1.0) * alpha;
    const auto channel = [&](CGFloat v) {
        return static_cast<uint16_t>(toByte(std::clamp(v, 0.0, 1.0) * a) * 257);
    };
    const pixman_color_t color{channel(p.r), channel(p.g), channel(p.b),
                               static_cast<uint16_t>(toByte(a) * 257)};
    return PixmanImage(libs::pixman_image_create_solid_fill(&color));
}

void multiplyByAlpha(pixman_image_t* image, CGFloat alpha, int width, int height) {
    if (alpha >= 1) {
        return;
    }
    const pixman_color_t a{0, 0, 0, static_cast<uint16_t>(toByte(alpha) * 257)};
    PixmanImage solidAlpha(libs::pixman_image_create_solid_fill(&a));
    libs::pixman_image_composite32(PIXMAN_OP_IN_REVERSE, solidAlpha.get(), nullptr, image, 0, 0, 0,
                                   0, 0, 0, width, height);
}

void paintShape(ContextState& s, const PathData& path, Shape shape, const Paint& paint) {
    if (paint.none) {
        return;
    }
    std::optional<Coverage> c = coverage(s, path, shape);
    if (!c) {
        return;
    }
    PixmanImage source = solid(paint, s.g.alpha);
    composite(s, pixmanOp(s.g.blend), source.get(), *c);
}

Paint paintFor(const ContextState& s, CGColorRef color) {
    Paint p;
    const CGFloat* v = CGColorGetComponents(color);
    switch (CGColorSpaceGetModel(CGColorGetColorSpace(color))) {
    case kCGColorSpaceModelMonochrome:
        p = {v[0], v[0], v[0], v[1], false};
        break;
    case kCGColorSpaceModelRGB:
        p = {v[0], v[1], v[2], v[3], false};
        break;
    default:
        p.none = true;
        return p;
    }
    if (s.format.layout == Layout::grey) {
        const CGFloat grey = (77 * p.r + 150 * p.g + 29 * p.b) / 256;
        p.r = p.g = p.b = grey;
    }
    return p;
}

Paint rgbPaint(const ContextState& s, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
    const CGFloat v[] = {r, g, b, a};
    Ref<CGColor> c = CGColorCreate(CGColorSpaceCreateDeviceRGB(), v);
    return paintFor(s, c);
}

namespace {

// Image pixels (x right, y down from the top row) to cairo's pixels for an
// image drawn into `rect` under the current transform.
CGAffineTransform imageToDevice(const ContextState& s, CGRect rect, CGImageRef image) {
    const CGFloat sx = rect.size.width / static_cast<CGFloat>(CGImageGetWidth(image));
    const CGFloat sy = rect.size.height / static_cast<CGFloat>(CGImageGetHeight(image));
    const CGAffineTransform toUser =
        CGAffineTransformMake(sx, 0, 0, -sy, rect.origin.x, rect.origin.y + rect.size.height);
    const CGAffineTransform toBase = CGAffineTransformConcat(toUser, s.g.ctm);
    return CGAffineTransformConcat(toBase, CGAffineTransformMake(1, 0, 0, -1, 0, s.height));
}

// Sets `source` to sample the image placed by `toDevice`; false when the
// placement cannot be inverted.
bool placeSource(const ContextState& s, pixman_image_t* source, CGAffineTransform toDevice) {
    if (toDevice.a * toDevice.d - toDevice.b * toDevice.c == 0) {
        return false;
    }
    const CGAffineTransform inv = CGAffineTransformInvert(toDevice);
    pixman_f_transform_t f;
    libs::pixman_f_transform_init_identity(&f);
    f.m[0][0] = inv.a, f.m[0][1] = inv.c, f.m[0][2] = inv.tx;
    f.m[1][0] = inv.b, f.m[1][1] = inv.d, f.m[1][2] = inv.ty;
    pixman_transform_t t;
    if (!libs::pixman_transform_from_pixman_f_transform(&t, &f)) {
        return false;
    }
    libs::pixman_image_set_transform(source, &t);
    // Pixel for pixel needs no filtering; anything else is sampled smoothly.
    const bool oneToOne = toDevice.b == 0 && toDevice.c == 0 && std::fabs(toDevice.a) == 1 &&
                          std::fabs(toDevice.d) == 1;
    const bool nearest = oneToOne || s.g.interpolation == kCGInterpolationNone;
    libs::pixman_image_set_filter(source, nearest ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR,
                                  nullptr, 0);
    libs::pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    return true;
}

} // namespace

bool drawable(CGImageRef image, CGRect rect) {
    return image && CGImageGetWidth(image) > 0 && CGImageGetHeight(image) > 0 &&
           rect.size.width != 0 && rect.size.height != 0;
}

namespace {

// What a mask lets through, one byte a pixel, rows padded to 4 bytes.
std::vector<uint32_t> maskCoverage(CGImageRef mask, int& stride) {
    const size_t w = CGImageGetWidth(mask), h = CGImageGetHeight(mask);
    stride = static_cast<int>((w + 3) & ~size_t{3});
    std::vector<uint32_t> words(static_cast<size_t>(stride) * h / 4);
    uint8_t* out = reinterpret_cast<uint8_t*>(words.data());
    const Format f = imageFormat(mask);
    const uint8_t* in = imageBytes(mask);
    for (size_t y = 0; y < h; ++y) {
        for (size_t x = 0; x < w; ++x) {
            const PremultipliedPixel px = loadPixel(f.layout, in + (y * w + x) * f.bytesPerPixel);
            uint8_t v = px.a;
            if (f.layout == Layout::grey || f.layout == Layout::rgbx) {
                v = static_cast<uint8_t>((77u * px.r + 150u * px.g + 29u * px.b + 128u) >> 8);
            }
            out[y * static_cast<size_t>(stride) + x] = v;
        }
    }
    return words;
}

} // namespace

void setClip(ContextState& s, const std::optional<Coverage>& c) {
    auto clip = std::make_shared<ClipMask>(s.width, s.height);
    if (c) {
        PixmanImage dest = clip->image();
        PixmanImage full = c->image ? nullptr : opaque();
        libs::pixman_image_composite32(PIXMAN_OP_SRC, c->image ? c->image.get() : full.get(),
                                       nullptr, dest.get(), c->maskX, c->maskY, 0, 0, c->box.x,
                                       c->box.y, c->box.w, c->box.h);
    }
    s.g.clip = std::move(clip);
}

void setClipToMask(ContextState& s, const Coverage& c, const ImageSource& mask) {
    // A mask over the whole bitmap writes every byte of the new clip.
    const bool everything =
        c.box.x == 0 && c.box.y == 0 && c.box.w == s.width && c.box.h == s.height;
    auto clip = std::make_shared<ClipMask>(s.width, s.height, !everything);
    PixmanImage dest = clip->image();
    // The mask's samples through the rectangle and the old clip.
    libs::pixman_image_composite32(PIXMAN_OP_SRC, mask.image.get(), c.image.get(), dest.get(),
                                   c.box.x - mask.originX, c.box.y - mask.originY, c.maskX, c.maskY,
                                   c.box.x, c.box.y, c.box.w, c.box.h);
    s.g.clip = std::move(clip);
}

std::optional<ImageSource> imageSource(const ContextState& s, CGImageRef image, CGRect rect,
                                       Sampling sampling, bool writable) {
    const int w = static_cast<int>(CGImageGetWidth(image));
    const int h = static_cast<int>(CGImageGetHeight(image));
    const Format f = imageFormat(image);
    const uint8_t* bytes = imageBytes(image);
    const int rowBytes = w * static_cast<int>(f.bytesPerPixel);
    const bool addressable = reinterpret_cast<uintptr_t>(bytes) % 4 == 0 && rowBytes % 4 == 0;
    const std::optional<pixman_format_code_t> view =
        addressable && !writable ? viewFormat(f.layout, sampling) : std::nullopt;

    ImageSource source;
    pixman_format_code_t format = PIXMAN_a8r8g8b8;
    // pixman never writes through a view: sources are only read.
    uint8_t* first = const_cast<uint8_t*>(bytes);
    int stride = rowBytes;
    if (view) {
        format = *view;
    } else if (sampling == Sampling::colour) {
        source.converted = imageToARGB32(image);
        first = reinterpret_cast<uint8_t*>(source.converted.data());
        stride = w * 4;
    } else {
        format = PIXMAN_a8;
        source.converted = maskCoverage(image, stride);
        first = reinterpret_cast<uint8_t*>(source.converted.data());
    }
    const CGAffineTransform toDevice = imageToDevice(s, rect, image);
    const std::optional<PixelShift> shift = pixelShift(toDevice);
    // Upside down is the same rows read from the last one up.
    if (shift && shift->flipped) {
        first += static_cast<ptrdiff_t>(stride) * (h - 1);
        stride = -stride;
    }
    source.image.reset(
        libs::pixman_image_create_bits(format, w, h, reinterpret_cast<uint32_t*>(first), stride));
    if (shift) {
        source.originX = shift->x;
        source.originY = shift->flipped ? shift->y - h : shift->y;
        return source;
    }
    if (!placeSource(s, source.image.get(), toDevice)) {
        return std::nullopt;
    }
    return source;
}

bool layoutWanted(CGColorSpaceRef space, CGBitmapInfo info, std::optional<Format>& format) {
    format = formatFor(8, CGColorSpaceGetModel(space), info);
    return format.has_value();
}

} // namespace cg
