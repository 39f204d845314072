// Bitmap contexts. Shapes become coverage in a cairo A8 surface the size of
// their bounding box; the coverage is narrowed by the clip (a full-size A8
// mask) and pixman composites the paint through it straight into the
// buffer in its own byte order (a8b8g8r8 for RGBA, b8g8r8a8 for ARGB,
// x8b8g8r8 for RGBX, a8 for alpha). The grey layout, and buffers pixman
// cannot address (rows not a multiple of 4 bytes), go through an ARGB32
// scratch copy of the box that is converted back after each call.
#include "CGContext.h"

#include "CGContextInternal.h"
#include "CGFormat.h"
#include "CGObject.h"
#include "objc/Class.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <pixman.h>

static_assert(std::endian::native == std::endian::little,
              "the pixman formats below are chosen for little-endian words");

namespace cg {
namespace {

struct PixmanUnref {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanUnref>;

struct CairoSurfaceDestroy {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceDestroy>;

struct CairoDestroy {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Cairo = std::unique_ptr<cairo_t, CairoDestroy>;

constexpr size_t kMaxSide = 16384;
constexpr size_t kMaxBytes = size_t{256} << 20;

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

// An A8 mask of the whole bitmap; 255 lets everything through.
struct ClipMask {
    int width = 0, height = 0, stride = 0;
    std::vector<uint32_t> words; // 4-byte aligned storage for pixman

    ClipMask(int w, int h) : width(w), height(h), stride((w + 3) & ~3) {
        words.assign(static_cast<size_t>(stride) * static_cast<size_t>(h) / 4, 0);
    }
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(words.data()); }
    PixmanImage image() const {
        return PixmanImage(pixman_image_create_bits(PIXMAN_a8, width, height,
                                                    const_cast<uint32_t*>(words.data()), stride));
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

} // namespace

struct ContextState {
    Format format;
    int width = 0, height = 0;
    size_t bytesPerRow = 0;
    uint8_t* data = nullptr;
    std::vector<uint32_t> own;
    Ref<CGColorSpace> space;
    GState g;
    std::vector<GState> saved;
    PathData path; // in the default (y-up, pixel) space
};

namespace {

// The default space to cairo's pixels: y runs down from the top row.
cairo_matrix_t deviceMatrix(const ContextState& s, const CGAffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, -t.b, t.c, -t.d, t.tx, s.height - t.ty);
    return m;
}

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
            cairo_move_to(cr, p.x, p.y);
            break;
        case PathOp::line:
            cairo_line_to(cr, p.x, p.y);
            break;
        case PathOp::curve: {
            const CGPoint c2 = toDevice(s, e.points[1]), end = toDevice(s, e.points[2]);
            cairo_curve_to(cr, p.x, p.y, c2.x, c2.y, end.x, end.y);
            break;
        }
        case PathOp::close:
            cairo_close_path(cr);
            break;
        }
    }
}

// Coverage of a shape over its box, already narrowed by the clip.
struct Coverage {
    Box box;
    CairoSurface surface;
    PixmanImage image;
};

void narrowByClip(const ContextState& s, Coverage& c) {
    if (!s.g.clip) {
        return;
    }
    PixmanImage clip = s.g.clip->image();
    pixman_image_composite32(PIXMAN_OP_IN, clip.get(), nullptr, c.image.get(), c.box.x, c.box.y, 0,
                             0, 0, 0, c.box.w, c.box.h);
}

enum class Shape { fill, evenOddFill, stroke };

std::optional<Coverage> coverage(const ContextState& s, const PathData& path, Shape shape) {
    // Filled coverage never leaves the pixels the outline's bounds touch.
    double grow = 0;
    if (shape == Shape::stroke) {
        const CGAffineTransform& t = s.g.ctm;
        grow = 1 + s.g.lineWidth * std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d)) * 2;
    }
    Coverage c;
    c.box = pathBox(s, path, grow);
    if (c.box.empty()) {
        return std::nullopt;
    }
    c.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, c.box.w, c.box.h));
    if (cairo_surface_status(c.surface.get()) != CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    cairo_surface_set_device_offset(c.surface.get(), -c.box.x, -c.box.y);
    Cairo cr(cairo_create(c.surface.get()));
    cairo_set_antialias(cr.get(), s.g.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    emitPath(cr.get(), s, path);
    if (shape == Shape::stroke) {
        // The path is fixed in pixels already; the pen follows the CTM.
        const cairo_matrix_t m = deviceMatrix(s, s.g.ctm);
        cairo_set_matrix(cr.get(), &m);
        cairo_set_line_width(cr.get(), s.g.lineWidth);
        cairo_stroke(cr.get());
    } else {
        cairo_set_fill_rule(cr.get(), shape == Shape::evenOddFill ? CAIRO_FILL_RULE_EVEN_ODD
                                                                  : CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr.get());
    }
    cr.reset();
    cairo_surface_flush(c.surface.get());
    c.image.reset(pixman_image_create_bits(
        PIXMAN_a8, c.box.w, c.box.h,
        reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(c.surface.get())),
        cairo_image_surface_get_stride(c.surface.get())));
    narrowByClip(s, c);
    return c;
}

std::optional<Coverage> rectCoverage(const ContextState& s, CGRect rect) {
    PathData path;
    path.addRect(rect, s.g.ctm);
    return coverage(s, path, Shape::fill);
}

// Where pixman composites for one call: the buffer itself, or a scratch
// ARGB32 copy of the box written back when the lease ends.
class Target {
public:
    Target(ContextState& s, Box box) : s_(s), box_(box) {
        const bool aligned = s.bytesPerRow % 4 == 0 && reinterpret_cast<uintptr_t>(s.data) % 4 == 0;
        if (s.format.layout != Layout::grey && aligned) {
            image_.reset(pixman_image_create_bits(nativeFormat(), s.width, s.height,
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
        image_.reset(
            pixman_image_create_bits(PIXMAN_a8r8g8b8, box.w, box.h, scratch_.data(), box.w * 4));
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

// Operators that change the destination where the source is transparent
// would reach past the shape; they are applied to a copy and blended back
// through the coverage, so only the painted pixels change.
bool unbounded(pixman_op_t op) {
    return op == PIXMAN_OP_CLEAR || op == PIXMAN_OP_SRC || op == PIXMAN_OP_IN ||
           op == PIXMAN_OP_OUT || op == PIXMAN_OP_IN_REVERSE || op == PIXMAN_OP_ATOP_REVERSE;
}

void composite(ContextState& s, pixman_op_t op, pixman_image_t* source, const Coverage& c) {
    const Box& b = c.box;
    Target t(s, b);
    if (!unbounded(op)) {
        pixman_image_composite32(op, source, c.image.get(), t.image(), b.x, b.y, 0, 0, t.dx(),
                                 t.dy(), b.w, b.h);
        return;
    }
    PixmanImage copy(
        pixman_image_create_bits(pixman_image_get_format(t.image()), b.w, b.h, nullptr, 0));
    pixman_image_composite32(PIXMAN_OP_SRC, t.image(), nullptr, copy.get(), t.dx(), t.dy(), 0, 0, 0,
                             0, b.w, b.h);
    pixman_image_composite32(op, source, nullptr, copy.get(), b.x, b.y, 0, 0, 0, 0, b.w, b.h);
    pixman_image_composite32(PIXMAN_OP_OUT_REVERSE, c.image.get(), nullptr, t.image(), 0, 0, 0, 0,
                             t.dx(), t.dy(), b.w, b.h);
    pixman_image_composite32(PIXMAN_OP_ADD, copy.get(), c.image.get(), t.image(), 0, 0, 0, 0,
                             t.dx(), t.dy(), b.w, b.h);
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
    return PixmanImage(pixman_image_create_solid_fill(&color));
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
    pixman_f_transform_init_identity(&f);
    f.m[0][0] = inv.a, f.m[0][1] = inv.c, f.m[0][2] = inv.tx;
    f.m[1][0] = inv.b, f.m[1][1] = inv.d, f.m[1][2] = inv.ty;
    pixman_transform_t t;
    if (!pixman_transform_from_pixman_f_transform(&t, &f)) {
        return false;
    }
    pixman_image_set_transform(source, &t);
    // Pixel for pixel needs no filtering; anything else is sampled smoothly.
    const bool oneToOne = toDevice.b == 0 && toDevice.c == 0 && std::fabs(toDevice.a) == 1 &&
                          std::fabs(toDevice.d) == 1;
    const bool nearest = oneToOne || s.g.interpolation == kCGInterpolationNone;
    pixman_image_set_filter(source, nearest ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR,
                            nullptr, 0);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    return true;
}

bool drawable(CGImageRef image, CGRect rect) {
    return image && CGImageGetWidth(image) > 0 && CGImageGetHeight(image) > 0 &&
           rect.size.width != 0 && rect.size.height != 0;
}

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

void setClip(ContextState& s, const std::optional<Coverage>& c) {
    auto clip = std::make_shared<ClipMask>(s.width, s.height);
    if (c) {
        PixmanImage dest = clip->image();
        pixman_image_composite32(PIXMAN_OP_SRC, c->image.get(), nullptr, dest.get(), 0, 0, 0, 0,
                                 c->box.x, c->box.y, c->box.w, c->box.h);
    }
    s.g.clip = std::move(clip);
}

bool layoutWanted(CGColorSpaceRef space, CGBitmapInfo info, std::optional<Format>& format) {
    format = formatFor(8, CGColorSpaceGetModel(space), info);
    return format.has_value();
}

} // namespace
} // namespace cg

struct CGContextAccess {
    static cg::ContextState* state(CGContextRef ctx) { return ctx ? ctx->state_.get() : nullptr; }
    static Ref<CGContext> make(std::unique_ptr<cg::ContextState> s) {
        Ref<CGContext> ctx = objc_new<CGContext>(CGContext::class_());
        ctx->state_ = std::move(s);
        return ctx;
    }
};

namespace {

using cg::ContextState;

// Runs `f` on the context's state; nil contexts do nothing.
template <class F>
void with(CGContextRef ctx, F&& f) {
    if (ContextState* s = CGContextAccess::state(ctx)) {
        f(*s);
    }
}

template <class R, class F>
R read(CGContextRef ctx, R fallback, F&& f) {
    const ContextState* s = CGContextAccess::state(ctx);
    return s ? f(*s) : fallback;
}

} // namespace

CGContext::~CGContext() = default;

Class CGContext::class_() {
    static const Class cls = ClassBuilder<CGContext>("CGContext", NSObject::class_()).build();
    return cls;
}

Ref<CGContext> CGBitmapContextCreate(void* data, size_t width, size_t height,
                                     size_t bitsPerComponent, size_t bytesPerRow,
                                     CGColorSpaceRef space, CGBitmapInfo bitmapInfo) {
    std::optional<cg::Format> format;
    if (bitsPerComponent != 8 || !cg::layoutWanted(space, bitmapInfo, format)) {
        return nullptr;
    }
    if (width == 0 || height == 0 || width > cg::kMaxSide || height > cg::kMaxSide) {
        return nullptr;
    }
    const size_t row = width * format->bytesPerPixel;
    if (bytesPerRow == 0) {
        bytesPerRow = row;
    }
    if (bytesPerRow < row || bytesPerRow > cg::kMaxBytes / height) {
        return nullptr;
    }
    auto s = std::make_unique<ContextState>();
    s->format = *format;
    s->width = static_cast<int>(width);
    s->height = static_cast<int>(height);
    s->bytesPerRow = bytesPerRow;
    if (data) {
        s->data = static_cast<uint8_t*>(data);
    } else {
        s->own.assign((bytesPerRow * height + 3) / 4, 0);
        s->data = reinterpret_cast<uint8_t*>(s->own.data());
    }
    s->space = space;
    return CGContextAccess::make(std::move(s));
}

void* CGBitmapContextGetData(CGContextRef ctx) {
    return read<void*>(ctx, nullptr, [](const ContextState& s) { return s.data; });
}

size_t CGBitmapContextGetWidth(CGContextRef ctx) {
    return read<size_t>(ctx, 0, [](const ContextState& s) { return size_t(s.width); });
}

size_t CGBitmapContextGetHeight(CGContextRef ctx) {
    return read<size_t>(ctx, 0, [](const ContextState& s) { return size_t(s.height); });
}

size_t CGBitmapContextGetBitsPerComponent(CGContextRef ctx) {
    return read<size_t>(ctx, 0, [](const ContextState&) { return size_t{8}; });
}

size_t CGBitmapContextGetBitsPerPixel(CGContextRef ctx) {
    return read<size_t>(ctx, 0, [](const ContextState& s) { return s.format.bytesPerPixel * 8; });
}

size_t CGBitmapContextGetBytesPerRow(CGContextRef ctx) {
    return read<size_t>(ctx, 0, [](const ContextState& s) { return s.bytesPerRow; });
}

CGBitmapInfo CGBitmapContextGetBitmapInfo(CGContextRef ctx) {
    return read<CGBitmapInfo>(ctx, 0, [](const ContextState& s) { return s.format.bitmapInfo; });
}

CGImageAlphaInfo CGBitmapContextGetAlphaInfo(CGContextRef ctx) {
    return static_cast<CGImageAlphaInfo>(CGBitmapContextGetBitmapInfo(ctx) &
                                         kCGBitmapAlphaInfoMask);
}

CGColorSpaceRef CGBitmapContextGetColorSpace(CGContextRef ctx) {
    return read<CGColorSpaceRef>(ctx, nullptr, [](const ContextState& s) { return s.space.get(); });
}

Ref<CGImage> CGBitmapContextCreateImage(CGContextRef ctx) {
    return read<Ref<CGImage>>(ctx, nullptr, [](const ContextState& s) {
        return cg::makeImage(s.format, size_t(s.width), size_t(s.height), s.data, s.bytesPerRow);
    });
}

CGContextRef CGContextRetain(CGContextRef ctx) {
    return cg::retainObject(ctx);
}

void CGContextRelease(CGContextRef ctx) {
    cg::releaseObject(ctx);
}

void CGContextSaveGState(CGContextRef ctx) {
    with(ctx, [](ContextState& s) { s.saved.push_back(s.g); });
}

void CGContextRestoreGState(CGContextRef ctx) {
    with(ctx, [](ContextState& s) {
        if (!s.saved.empty()) {
            s.g = std::move(s.saved.back());
            s.saved.pop_back();
        }
    });
}

CGAffineTransform CGContextGetCTM(CGContextRef ctx) {
    return read<CGAffineTransform>(ctx, CGAffineTransformIdentity,
                                   [](const ContextState& s) { return s.g.ctm; });
}

void CGContextConcatCTM(CGContextRef ctx, CGAffineTransform t) {
    with(ctx, [&](ContextState& s) { s.g.ctm = CGAffineTransformConcat(t, s.g.ctm); });
}

void CGContextTranslateCTM(CGContextRef ctx, CGFloat tx, CGFloat ty) {
    CGContextConcatCTM(ctx, CGAffineTransformMakeTranslation(tx, ty));
}

void CGContextScaleCTM(CGContextRef ctx, CGFloat sx, CGFloat sy) {
    CGContextConcatCTM(ctx, CGAffineTransformMakeScale(sx, sy));
}

void CGContextRotateCTM(CGContextRef ctx, CGFloat angle) {
    CGContextConcatCTM(ctx, CGAffineTransformMakeRotation(angle));
}

void CGContextSetFillColorWithColor(CGContextRef ctx, CGColorRef color) {
    with(ctx, [&](ContextState& s) {
        if (color) {
            s.g.fill = cg::paintFor(s, color);
        }
    });
}

void CGContextSetRGBFillColor(CGContextRef ctx, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
    with(ctx, [&](ContextState& s) { s.g.fill = cg::rgbPaint(s, r, g, b, a); });
}

void CGContextSetGrayFillColor(CGContextRef ctx, CGFloat gray, CGFloat a) {
    CGContextSetRGBFillColor(ctx, gray, gray, gray, a);
}

void CGContextSetFillColorSpace(CGContextRef ctx, CGColorSpaceRef space) {
    with(ctx, [&](ContextState& s) {
        if (space) {
            s.g.fill = CGColorSpaceGetModel(space) == kCGColorSpaceModelPattern
                           ? cg::Paint{0, 0, 0, 1, true}
                           : cg::Paint{};
        }
    });
}

void CGContextSetStrokeColorWithColor(CGContextRef ctx, CGColorRef color) {
    with(ctx, [&](ContextState& s) {
        if (color) {
            s.g.stroke = cg::paintFor(s, color);
        }
    });
}

void CGContextSetRGBStrokeColor(CGContextRef ctx, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
    with(ctx, [&](ContextState& s) { s.g.stroke = cg::rgbPaint(s, r, g, b, a); });
}

void CGContextSetLineWidth(CGContextRef ctx, CGFloat width) {
    with(ctx, [&](ContextState& s) {
        if (width >= 0 && std::isfinite(width)) {
            s.g.lineWidth = width;
        }
    });
}

void CGContextSetBlendMode(CGContextRef ctx, CGBlendMode mode) {
    with(ctx, [&](ContextState& s) {
        if (mode >= kCGBlendModeNormal && mode <= kCGBlendModePlusLighter &&
            mode != kCGBlendModePlusDarker) {
            s.g.blend = mode;
        }
    });
}

void CGContextSetAlpha(CGContextRef ctx, CGFloat alpha) {
    with(ctx, [&](ContextState& s) {
        s.g.alpha = std::isnan(alpha) ? s.g.alpha : std::clamp(alpha, 0.0, 1.0);
    });
}

void CGContextSetShouldAntialias(CGContextRef ctx, bool antialias) {
    with(ctx, [&](ContextState& s) { s.g.antialias = antialias; });
}

void CGContextSetInterpolationQuality(CGContextRef ctx, CGInterpolationQuality q) {
    with(ctx, [&](ContextState& s) { s.g.interpolation = q; });
}

CGInterpolationQuality CGContextGetInterpolationQuality(CGContextRef ctx) {
    return read<CGInterpolationQuality>(ctx, kCGInterpolationDefault,
                                        [](const ContextState& s) { return s.g.interpolation; });
}

void CGContextBeginPath(CGContextRef ctx) {
    with(ctx, [](ContextState& s) { s.path.clear(); });
}

void CGContextMoveToPoint(CGContextRef ctx, CGFloat x, CGFloat y) {
    with(ctx, [&](ContextState& s) { s.path.moveTo({x, y}, s.g.ctm); });
}

void CGContextAddLineToPoint(CGContextRef ctx, CGFloat x, CGFloat y) {
    with(ctx, [&](ContextState& s) { s.path.lineTo({x, y}, s.g.ctm); });
}

void CGContextAddCurveToPoint(CGContextRef ctx, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x,
                              CGFloat cp2y, CGFloat x, CGFloat y) {
    with(ctx, [&](ContextState& s) {
        s.path.curveTo({cp1x, cp1y}, {cp2x, cp2y}, {x, y}, s.g.ctm);
    });
}

void CGContextAddQuadCurveToPoint(CGContextRef ctx, CGFloat cpx, CGFloat cpy, CGFloat x,
                                  CGFloat y) {
    with(ctx, [&](ContextState& s) { s.path.quadTo({cpx, cpy}, {x, y}, s.g.ctm); });
}

void CGContextAddRect(CGContextRef ctx, CGRect rect) {
    with(ctx, [&](ContextState& s) { s.path.addRect(rect, s.g.ctm); });
}

void CGContextAddEllipseInRect(CGContextRef ctx, CGRect rect) {
    with(ctx, [&](ContextState& s) { s.path.addEllipse(rect, s.g.ctm); });
}

void CGContextAddArc(CGContextRef ctx, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle,
                     CGFloat endAngle, int clockwise) {
    with(ctx, [&](ContextState& s) {
        s.path.addArc({x, y}, radius, startAngle, endAngle, clockwise != 0, s.g.ctm);
    });
}

void CGContextAddArcToPoint(CGContextRef ctx, CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2,
                            CGFloat radius) {
    with(ctx, [&](ContextState& s) { s.path.addArcToPoint({x1, y1}, {x2, y2}, radius, s.g.ctm); });
}

void CGContextAddPath(CGContextRef ctx, CGPathRef path) {
    with(ctx, [&](ContextState& s) {
        if (const cg::PathData* d = cg::pathData(path)) {
            s.path.append(*d, s.g.ctm);
        }
    });
}

void CGContextClosePath(CGContextRef ctx) {
    with(ctx, [](ContextState& s) { s.path.close(); });
}

bool CGContextIsPathEmpty(CGContextRef ctx) {
    return read<bool>(ctx, true, [](const ContextState& s) { return s.path.empty(); });
}

namespace {

void paintPath(CGContextRef ctx, cg::Shape shape) {
    with(ctx, [&](ContextState& s) {
        cg::paintShape(s, s.path, shape, shape == cg::Shape::stroke ? s.g.stroke : s.g.fill);
        s.path.clear();
    });
}

void paintRect(CGContextRef ctx, CGRect rect, cg::Shape shape) {
    with(ctx, [&](ContextState& s) {
        cg::PathData path;
        path.addRect(rect, s.g.ctm);
        cg::paintShape(s, path, shape, shape == cg::Shape::stroke ? s.g.stroke : s.g.fill);
    });
}

void clipToPath(CGContextRef ctx, cg::Shape shape) {
    with(ctx, [&](ContextState& s) {
        cg::setClip(s, cg::coverage(s, s.path, shape));
        s.path.clear();
    });
}

} // namespace

void CGContextFillPath(CGContextRef ctx) {
    paintPath(ctx, cg::Shape::fill);
}

void CGContextEOFillPath(CGContextRef ctx) {
    paintPath(ctx, cg::Shape::evenOddFill);
}

void CGContextStrokePath(CGContextRef ctx) {
    paintPath(ctx, cg::Shape::stroke);
}

void CGContextFillRect(CGContextRef ctx, CGRect rect) {
    paintRect(ctx, rect, cg::Shape::fill);
}

void CGContextStrokeRect(CGContextRef ctx, CGRect rect) {
    paintRect(ctx, rect, cg::Shape::stroke);
}

void CGContextFillEllipseInRect(CGContextRef ctx, CGRect rect) {
    with(ctx, [&](ContextState& s) {
        cg::PathData path;
        path.addEllipse(rect, s.g.ctm);
        cg::paintShape(s, path, cg::Shape::fill, s.g.fill);
    });
}

void CGContextClearRect(CGContextRef ctx, CGRect rect) {
    with(ctx, [&](ContextState& s) {
        std::optional<cg::Coverage> c = cg::rectCoverage(s, rect);
        if (!c) {
            return;
        }
        const pixman_color_t none{0, 0, 0, 0};
        cg::PixmanImage source(pixman_image_create_solid_fill(&none));
        cg::composite(s, PIXMAN_OP_SRC, source.get(), *c);
    });
}

void CGContextDrawImage(CGContextRef ctx, CGRect rect, CGImageRef image) {
    with(ctx, [&](ContextState& s) {
        if (!cg::drawable(image, rect)) {
            return;
        }
        std::optional<cg::Coverage> c = cg::rectCoverage(s, rect);
        if (!c) {
            return;
        }
        std::vector<uint32_t> pixels = cg::imageToARGB32(image);
        const int w = static_cast<int>(CGImageGetWidth(image));
        const int h = static_cast<int>(CGImageGetHeight(image));
        cg::PixmanImage source(
            pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pixels.data(), w * 4));
        if (!cg::placeSource(s, source.get(), cg::imageToDevice(s, rect, image))) {
            return;
        }
        if (s.g.alpha < 1) {
            const pixman_color_t a{0, 0, 0, static_cast<uint16_t>(cg::toByte(s.g.alpha) * 257)};
            cg::PixmanImage alpha(pixman_image_create_solid_fill(&a));
            pixman_image_composite32(PIXMAN_OP_IN, alpha.get(), nullptr, c->image.get(), 0, 0, 0, 0,
                                     0, 0, c->box.w, c->box.h);
        }
        cg::composite(s, cg::pixmanOp(s.g.blend), source.get(), *c);
    });
}

void CGContextClipToRect(CGContextRef ctx, CGRect rect) {
    with(ctx, [&](ContextState& s) { cg::setClip(s, cg::rectCoverage(s, rect)); });
}

void CGContextClip(CGContextRef ctx) {
    clipToPath(ctx, cg::Shape::fill);
}

void CGContextEOClip(CGContextRef ctx) {
    clipToPath(ctx, cg::Shape::evenOddFill);
}

void CGContextClipToMask(CGContextRef ctx, CGRect rect, CGImageRef mask) {
    with(ctx, [&](ContextState& s) {
        if (!cg::drawable(mask, rect)) {
            cg::setClip(s, std::nullopt);
            return;
        }
        std::optional<cg::Coverage> c = cg::rectCoverage(s, rect);
        if (!c) {
            cg::setClip(s, std::nullopt);
            return;
        }
        int stride = 0;
        std::vector<uint32_t> words = cg::maskCoverage(mask, stride);
        cg::PixmanImage source(pixman_image_create_bits(
            PIXMAN_a8, static_cast<int>(CGImageGetWidth(mask)),
            static_cast<int>(CGImageGetHeight(mask)), words.data(), stride));
        if (!cg::placeSource(s, source.get(), cg::imageToDevice(s, rect, mask))) {
            cg::setClip(s, std::nullopt);
            return;
        }
        // The mask's samples, through the rectangle and the old clip.
        pixman_image_composite32(PIXMAN_OP_IN, source.get(), nullptr, c->image.get(), c->box.x,
                                 c->box.y, 0, 0, 0, 0, c->box.w, c->box.h);
        cg::setClip(s, c);
    });
}

CGRect CGContextGetClipBoundingBox(CGContextRef ctx) {
    return read<CGRect>(ctx, CGRectZero, [](const ContextState& s) {
        int x0 = 0, y0 = 0, x1 = s.width, y1 = s.height;
        if (s.g.clip) {
            x0 = s.width, y0 = s.height, x1 = 0, y1 = 0;
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(s.g.clip->words.data());
            for (int y = 0; y < s.height; ++y) {
                for (int x = 0; x < s.width; ++x) {
                    if (bytes[y * s.g.clip->stride + x]) {
                        x0 = std::min(x0, x), y0 = std::min(y0, y);
                        x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
                    }
                }
            }
            if (x1 <= x0) {
                return CGRectZero;
            }
        }
        // Device box (y down) to the default space, then to the current one.
        const CGAffineTransform back = CGAffineTransformInvert(s.g.ctm);
        const CGPoint corners[] = {{double(x0), double(s.height - y0)},
                                   {double(x1), double(s.height - y0)},
                                   {double(x0), double(s.height - y1)},
                                   {double(x1), double(s.height - y1)}};
        CGFloat minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (CGPoint p : corners) {
            const CGPoint q = CGPointApplyAffineTransform(p, back);
            minX = std::min(minX, q.x), minY = std::min(minY, q.y);
            maxX = std::max(maxX, q.x), maxY = std::max(maxY, q.y);
        }
        return CGRectMake(minX, minY, maxX - minX, maxY - minY);
    });
}

namespace cg {

ContextCairo::ContextCairo(CGContextRef ctx) : ctx_(ctx) {
    const ContextState* s = CGContextAccess::state(ctx);
    if (!s) {
        return;
    }
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s->width, s->height);
    cr_ = cairo_create(surface_);
    const cairo_matrix_t m = deviceMatrix(*s, s->g.ctm);
    cairo_set_matrix(cr_, &m);
}

ContextCairo::~ContextCairo() {
    flush();
    if (cr_) {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
}

void ContextCairo::flush() {
    ContextState* s = CGContextAccess::state(ctx_);
    if (!s || !cr_) {
        return;
    }
    cairo_surface_flush(surface_);
    Coverage c;
    c.box = {0, 0, s->width, s->height};
    c.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, s->width, s->height));
    c.image.reset(pixman_image_create_bits(
        PIXMAN_a8, s->width, s->height,
        reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(c.surface.get())),
        cairo_image_surface_get_stride(c.surface.get())));
    const pixman_color_t all{0, 0, 0, static_cast<uint16_t>(toByte(s->g.alpha) * 257)};
    PixmanImage fullAlpha(pixman_image_create_solid_fill(&all));
    pixman_image_composite32(PIXMAN_OP_SRC, fullAlpha.get(), nullptr, c.image.get(), 0, 0, 0, 0, 0,
                             0, s->width, s->height);
    narrowByClip(*s, c);
    PixmanImage layer(pixman_image_create_bits(
        PIXMAN_a8r8g8b8, s->width, s->height,
        reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface_)),
        cairo_image_surface_get_stride(surface_)));
    composite(*s, pixmanOp(s->g.blend), layer.get(), c);
    layer.reset();
    // Start the layer afresh, keeping the cairo_t's own state.
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_reset_clip(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

} // namespace cg
