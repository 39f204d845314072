// Bitmap contexts: creation, the graphics state, the current path and the
// drawing calls, over the rasteriser in CGRaster.h; and the cairo layer of
// CGContextInternal.h.
#include "CGContext.h"

#include "CGContextInternal.h"
#include "CGObject.h"
#include "CGRaster.h"
#include "objc/Class.h"

#include <algorithm>
#include <cmath>

// Keeps a bitmap, a graphics state and a current path in one ContextState, and turns drawing calls
// into compositing on that bitmap. The public calls reach the state through with() or read(), so a
// nil context does nothing or answers a fallback. Path calls gather geometry under the current
// transform; painting and clipping calls then consume it, while rectangle and image calls leave
// the current path alone. ContextCairo adds a separate cairo layer, whose ink reaches the bitmap
// only when it is flushed.
struct CGContextAccess {
    static cg::ContextState* state(CGContextRef ctx) { return ctx ? ctx->state_.get() : nullptr; }
    static Ref<CGContext> make(std::unique_ptr<cg::ContextState> s) {
        Ref<CGContext> ctx = objc_new<CGContext>(CGContext::class_());
        ctx->state_ = std::move(s);
        return ctx;
    }
};

namespace {

namespace libs = cg::libs;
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
    // The state is const here, so a query cannot alter the context. Callers name R so that the
    // fallback and the callback's result share a type.
    const ContextState* s = CGContextAccess::state(ctx);
    return s ? f(*s) : fallback;
}

} // namespace

// Defined in this file, where ContextState is a complete type, as destroying a unique_ptr to it
// requires.
CGContext::~CGContext() = default;

Class CGContext::class_() {
    static const Class cls = ClassBuilder<CGContext>("CGContext", NSObject::class_()).build();
    return cls;
}

Ref<CGContext> CGBitmapContextCreate(void* data, size_t width, size_t height,
                                     size_t bitsPerComponent, size_t bytesPerRow,
                                     CGColorSpaceRef space, CGBitmapInfo bitmapInfo) {
    std::optional<cg::Format> format;
    // A true answer from layoutWanted must come with format filled in, since it is dereferenced
    // below without another check.
    if (bitsPerComponent != 8 || !cg::layoutWanted(space, bitmapInfo, format)) {
        return nullptr;
    }
    // Zero sides have to be refused before the division by height further down, and oversized ones
    // before they are multiplied or narrowed to int.
    if (width == 0 || height == 0 || width > cg::kMaxSide || height > cg::kMaxSide) {
        return nullptr;
    }
    const size_t row = width * format->bytesPerPixel;
    if (bytesPerRow == 0) {
        bytesPerRow = row;
    }
    // Dividing the limit avoids computing bytesPerRow * height before it is known to fit. With 4
    // bytes per pixel and a width of 10, row is 40: a bytesPerRow of 0 becomes 40, 39 is refused
    // and 64 leaves 24 spare bytes in each row.
    if (bytesPerRow < row || bytesPerRow > cg::kMaxBytes / height) {
        return nullptr;
    }
    auto s = std::make_unique<ContextState>();
    s->format = *format;
    s->width = static_cast<int>(width);
    s->height = static_cast<int>(height);
    s->bytesPerRow = bytesPerRow;
    // The caller's memory is borrowed: own stays empty, so the buffer must outlive the context and
    // is never shared with images. Its present contents are kept, which is why the clear and
    // unfilled flags are set only for a buffer made here.
    if (data) {
        s->data = static_cast<uint8_t*>(data);
    } else {
        s->own = std::make_shared<cg::Pixels>(bytesPerRow * height);
        s->data = s->own->data();
        s->clear = true;
        s->unfilled = true;
    }
    s->space = space;
    return CGContextAccess::make(std::move(s));
}

// The caller may write through the address at any time from now on, so
// the buffer stops being shared with images (see CGBitmapContextCreateImage).
void* CGBitmapContextGetData(CGContextRef ctx) {
    void* data = nullptr;
    with(ctx, [&](ContextState& s) {
        cg::fill(s);
        cg::unshare(s);
        s.exposed = true;
        s.clear = false;
        // Read last, after the buffer has been filled and unshared, so that the address handed out
        // belongs to the buffer the context goes on using.
        data = s.data;
    });
    return data;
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

// An image shares the context's own buffer, compact rows and no address
// handed out, until the context writes again (cg::unshare): taking the image
// of a context that is then released copies nothing.
Ref<CGImage> CGBitmapContextCreateImage(CGContextRef ctx) {
    Ref<CGImage> image;
    with(ctx, [&](ContextState& s) {
        cg::fill(s);
        const size_t width = size_t(s.width), height = size_t(s.height);
        // All three conditions are needed to share. At 100 pixels of 4 bytes, rows of 400 bytes
        // qualify but rows of 416 do not. A caller's buffer, or one whose address was handed out,
        // could change behind the image's back, so those go through makeImage.
        if (s.own && !s.exposed && s.bytesPerRow == width * s.format.bytesPerPixel) {
            image = cg::imageSharing(s.format, width, height, s.own);
            return;
        }
        image = cg::makeImage(s.format, width, height, s.data, s.bytesPerRow);
    });
    return image;
}

CGContextRef CGContextRetain(CGContextRef ctx) {
    return cg::retainObject(ctx);
}

void CGContextRelease(CGContextRef ctx) {
    cg::releaseObject(ctx);
}

void CGContextSaveGState(CGContextRef ctx) {
    // Only g is pushed. The bitmap and the current path lie outside it, so a path under
    // construction survives both save and restore.
    with(ctx, [](ContextState& s) { s.saved.push_back(s.g); });
}

void CGContextRestoreGState(CGContextRef ctx) {
    with(ctx, [](ContextState& s) {
        // A restore without a matching save is ignored and leaves the current state as it is.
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
    // The new step goes in front of the existing CTM, so it acts in the coordinates the caller is
    // already using. Scaling by 2 and then translating by (5, 0) sends (1, 1) first to (6, 1) and
    // then to (12, 2).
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
        // A nil colour keeps the current fill paint.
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
            // Choosing a space discards the previous fill paint in either case, so a colour has to
            // be set after the space, not before it.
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
        // Zero is accepted. Negative and infinite widths are ignored, and so is NaN, which fails
        // the first comparison.
        if (width >= 0 && std::isfinite(width)) {
            s.g.lineWidth = width;
        }
    });
}

void CGContextSetBlendMode(CGContextRef ctx, CGBlendMode mode) {
    with(ctx, [&](ContextState& s) {
        // Any value outside the enum range, and kCGBlendModePlusDarker within it, keeps the
        // previous mode, so no such value reaches cg::pixmanOp from this setter.
        if (mode >= kCGBlendModeNormal && mode <= kCGBlendModePlusLighter &&
            mode != kCGBlendModePlusDarker) {
            s.g.blend = mode;
        }
    });
}

void CGContextSetAlpha(CGContextRef ctx, CGFloat alpha) {
    with(ctx, [&](ContextState& s) {
        // NaN is tested apart because std::clamp would return it unchanged. Otherwise 1.5 becomes
        // 1 and -0.2 becomes 0.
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
    // Each path call passes the CTM of that moment, so parts of one path can be added under
    // different transforms.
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
        // A path without data adds nothing, and the current path stays as it was.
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

// Painting uses up the current path, so filling and then stroking the same outline means building
// it twice. Both fill rules take the fill paint; only the stroke shape takes the stroke paint.
void paintPath(CGContextRef ctx, cg::Shape shape) {
    with(ctx, [&](ContextState& s) {
        cg::paintShape(s, s.path, shape, shape == cg::Shape::stroke ? s.g.stroke : s.g.fill);
        s.path.clear();
    });
}

void paintRect(CGContextRef ctx, CGRect rect, cg::Shape shape) {
    with(ctx, [&](ContextState& s) {
        // A local path keeps the caller's current path intact, unlike paintPath.
        cg::PathData path;
        path.addRect(rect, s.g.ctm);
        cg::paintShape(s, path, shape, shape == cg::Shape::stroke ? s.g.stroke : s.g.fill);
    });
}

void clipToPath(CGContextRef ctx, cg::Shape shape) {
    with(ctx, [&](ContextState& s) {
        // Coverage has to be taken before the path is cleared. The clip is part of g, so a saved
        // state brings the earlier clip back.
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
        cg::PixmanImage source(libs::pixman_image_create_solid_fill(&none));
        // PIXMAN_OP_SRC replaces the covered pixels with transparent black, where blending a
        // transparent source over them would change nothing. The context's blend mode and global
        // alpha play no part.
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
        // Global alpha is multiplied into the source, which must then be a
        // copy of the image's pixels.
        const bool translucent = s.g.alpha < 1;
        std::optional<cg::ImageSource> source =
            cg::imageSource(s, image, rect, cg::Sampling::colour, translucent);
        if (!source) {
            return;
        }
        // Called at full alpha too, when no private copy was asked for, so this relies on
        // multiplyByAlpha leaving the pixels alone at alpha 1. The size given is the image's own,
        // not that of rect.
        cg::multiplyByAlpha(source->image.get(), s.g.alpha,
                            static_cast<int>(CGImageGetWidth(image)),
                            static_cast<int>(CGImageGetHeight(image)));
        cg::composite(s, cg::pixmanOp(s.g.blend), source->image.get(), *c, source->originX,
                      source->originY);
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
            // A mask that cannot be drawn still changes the clip, whereas CGContextDrawImage
            // simply returns for such an image.
            cg::setClip(s, std::nullopt);
            return;
        }
        std::optional<cg::Coverage> c = cg::rectCoverage(s, rect);
        // The source is looked up only when the rectangle has coverage, so a present source
        // implies a present c and *c below is valid. No private copy is requested, as global alpha
        // does not apply to a mask.
        std::optional<cg::ImageSource> source =
            c ? cg::imageSource(s, mask, rect, cg::Sampling::coverage, false) : std::nullopt;
        if (!source) {
            cg::setClip(s, std::nullopt);
            return;
        }
        cg::setClipToMask(s, *c, *source);
    });
}

CGRect CGContextGetClipBoundingBox(CGContextRef ctx) {
    return read<CGRect>(ctx, CGRectZero, [](const ContextState& s) {
        // The box is half-open: x1 and y1 lie one past the last pixel. Without a clip it is the
        // whole bitmap.
        int x0 = 0, y0 = 0, x1 = s.width, y1 = s.height;
        if (s.g.clip) {
            // Starts inverted so that the first covered pixel sets all four sides. If none is
            // found the box stays inverted, which the x1 <= x0 test below turns into an empty
            // rectangle.
            x0 = s.width, y0 = s.height, x1 = 0, y1 = 0;
            const uint8_t* bytes = s.g.clip->bytes();
            for (int y = 0; y < s.height; ++y) {
                for (int x = 0; x < s.width; ++x) {
                    // Any non-zero coverage counts, so a faint antialiased edge widens the box.
                    // The scan visits the whole bitmap on each call.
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
        // Subtracting from the height flips y. In a bitmap 10 high, covered columns 3 to 5 and
        // rows 2 to 4 give x from 3 to 6 and y from 5 to 8; under a CTM that scales by 2 the
        // answer is the rectangle at (1.5, 2.5) with sides of 1.5.
        const CGPoint corners[] = {{double(x0), double(s.height - y0)},
                                   {double(x1), double(s.height - y0)},
                                   {double(x0), double(s.height - y1)},
                                   {double(x1), double(s.height - y1)}};
        // All four corners are needed because a rotated or flipped CTM can put the smallest x or y
        // at any of them. The result is the upright box around them.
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
    // With no state, no surface or cairo_t is created, and flush and the destructor test for that.
    const ContextState* s = CGContextAccess::state(ctx);
    if (!s) {
        return;
    }
    surface_ = libs::cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s->width, s->height);
    cr_ = libs::cairo_create(surface_);
    // The CTM is copied once, here. Later changes to the context's CTM do not reach this cairo_t.
    const cairo_matrix_t m = deviceMatrix(*s, s->g.ctm);
    libs::cairo_set_matrix(cr_, &m);
}

ContextCairo::~ContextCairo() {
    // Flushing comes before the cairo objects are destroyed, as ink not yet composited would be
    // lost with the surface.
    flush();
    if (cr_) {
        libs::cairo_destroy(cr_);
        libs::cairo_surface_destroy(surface_);
    }
}

// Composites the layer onto the bitmap and then wipes it, so it can be called repeatedly and each
// stroke of ink lands once. The clip, blend mode and global alpha are those in force at the flush,
// not when cairo drew, so flush before changing them.
void ContextCairo::flush() {
    ContextState* s = CGContextAccess::state(ctx_);
    if (!s || !cr_) {
        return;
    }
    // Cairo may hold back drawing, so it must be told to finish before the pixels are read
    // directly.
    libs::cairo_surface_flush(surface_);
    Coverage c;
    c.box = {0, 0, s->width, s->height};
    c.surface.reset(libs::cairo_image_surface_create(CAIRO_FORMAT_A8, s->width, s->height));
    c.image.reset(libs::pixman_image_create_bits(
        PIXMAN_a8, s->width, s->height,
        reinterpret_cast<uint32_t*>(libs::cairo_image_surface_get_data(c.surface.get())),
        libs::cairo_image_surface_get_stride(c.surface.get())));
    // Only the pixels cairo painted take part, so that modes such as copy
    // or clear leave the rest of the bitmap alone.
    const uint8_t* ink = libs::cairo_image_surface_get_data(surface_);
    uint8_t* cover = libs::cairo_image_surface_get_data(c.surface.get());
    const int inkStride = libs::cairo_image_surface_get_stride(surface_);
    const int coverStride = libs::cairo_image_surface_get_stride(c.surface.get());
    for (int y = 0; y < s->height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(ink + y * inkStride);
        for (int x = 0; x < s->width; ++x) {
            // The top byte of an ARGB32 pixel is its alpha. Coverage is all or nothing: alpha 0x80
            // gives 0xFF, because the layer's own alpha already carries the soft edge and a cover
            // of 0x80 would apply it twice.
            cover[y * coverStride + x] = (row[x] >> 24) != 0 ? 0xFF : 0;
        }
    }
    // The clip has to come after the loop, which overwrites every cover byte in the bitmap's area.
    narrowByClip(*s, c);
    PixmanImage layer(libs::pixman_image_create_bits(
        PIXMAN_a8r8g8b8, s->width, s->height,
        reinterpret_cast<uint32_t*>(libs::cairo_image_surface_get_data(surface_)),
        libs::cairo_image_surface_get_stride(surface_)));
    // This scales the layer's pixels in place, which is acceptable because they are wiped below.
    multiplyByAlpha(layer.get(), s->g.alpha, s->width, s->height);
    composite(*s, pixmanOp(s->g.blend), layer.get(), c);
    // The pixman image borrows the cairo surface's memory, so it is let go before cairo writes
    // there again.
    layer.reset();
    // Start the layer afresh, keeping the cairo_t's own state.
    libs::cairo_save(cr_);
    libs::cairo_identity_matrix(cr_);
    // A clip set by the caller would shield old ink from the wipe, and the next flush would
    // composite it a second time.
    libs::cairo_reset_clip(cr_);
    libs::cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    libs::cairo_paint(cr_);
    libs::cairo_restore(cr_);
}

} // namespace cg
