// The compositing walk over the view tree, and the one place where each
// kind of view's own content is drawn.
#include "UIViewRendering.h"

#include "UIGraphics.h"
#include "UIImageView.h"
#include "UITextDrawing.h"
#include "UITextHolder.h"
#include "coregraphics/CGColor.h"
#include "coregraphics/CGFormat.h"
#include "coregraphics/CGImage.h"
#include "quartzcore/CALayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Restores the context's state when the scope ends, whichever way it ends.
class SavedState {
public:
    explicit SavedState(cairo_t* cr) : cr_(cr) { cairo_save(cr_); }
    ~SavedState() { cairo_restore(cr_); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    cairo_t* cr_;
};

bool isFinite(CGPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A view whose geometry is not a number would put the context into an error
// state for every later drawing, so it is left out instead.
bool isFinite(CGRect r) {
    return isFinite(r.origin) && std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

// The bounds as a path, its corners rounded by `radius` (at most half the
// shorter side, as a layer draws a radius too large for it).
void boundsPath(cairo_t* cr, CGRect r, CGFloat radius) {
    const double x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    radius = std::clamp(radius, CGFloat(0), std::max(CGFloat(0), std::min(w, h) / 2));
    if (radius <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Grey and RGB colours; a pattern colour carries no pixels here and is not
// drawn.
bool setSource(cairo_t* cr, CGColorRef color) {
    const CGFloat* c = CGColorGetComponents(color);
    switch (CGColorSpaceGetModel(CGColorGetColorSpace(color))) {
    case kCGColorSpaceModelMonochrome:
        cairo_set_source_rgba(cr, c[0], c[0], c[0], c[1]);
        return true;
    case kCGColorSpaceModelRGB:
        cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3]);
        return true;
    default:
        return false;
    }
}

void drawBackground(cairo_t* cr, CALayer* layer, CGRect bounds) {
    Ref<CGColor> color = layer->backgroundColor();
    if (!color || !setSource(cr, color.get())) {
        return;
    }
    boundsPath(cr, bounds, layer->cornerRadius());
    cairo_fill(cr);
}

struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;

// Pixels per point of the context's current space: the longer of the two
// device vectors one point across and one point down make.
CGFloat deviceScale(cairo_t* cr) {
    double ax = 1, ay = 0, bx = 0, by = 1;
    cairo_user_to_device_distance(cr, &ax, &ay);
    cairo_user_to_device_distance(cr, &bx, &by);
    return std::max(std::hypot(ax, ay), std::hypot(bx, by));
}

// An image as a cairo surface, through Core Graphics' own conversion of any
// of its layouts to premultiplied 32-bit words.
Surface surfaceOf(CGImageRef image) {
    const auto width = static_cast<int>(CGImageGetWidth(image));
    const auto height = static_cast<int>(CGImageGetHeight(image));
    const std::vector<uint32_t> words = cg::imageToARGB32(image);
    if (words.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        return nullptr;
    }
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    unsigned char* out = cairo_image_surface_get_data(surface.get());
    const auto stride = static_cast<size_t>(cairo_image_surface_get_stride(surface.get()));
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
        std::memcpy(out + y * stride, words.data() + y * static_cast<size_t>(width), rowBytes);
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// Content that UIKit draws through a Core Graphics context (an image view's
// image, a view's own -drawRect:) goes into an image context of the view's
// bounds at the pixels per point of the context drawn into, whose image is
// then composited here like any other content, so that the view's alpha,
// its clip and those of its superviews apply to it as well. `draw` runs with
// that context current, in the view's own coordinates.
template <class Draw>
void drawThroughImageContext(cairo_t* cr, CGRect bounds, Draw draw) {
    if (!(bounds.size.width > 0) || !(bounds.size.height > 0)) {
        return;
    }
    const CGFloat scale = deviceScale(cr);
    UIGraphicsBeginImageContextWithOptions(bounds.size, false, scale);
    CGContextRef ctx = UIGraphicsGetCurrentContext();
    if (!ctx) {
        return;
    }
    CGContextTranslateCTM(ctx, -bounds.origin.x, -bounds.origin.y);
    draw(ctx);
    Ref<UIImage> drawn = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    Ref<CGImage> pixels = drawn ? drawn->CGImage() : nullptr;
    Surface surface = pixels ? surfaceOf(pixels.get()) : nullptr;
    if (!surface) {
        return;
    }
    SavedState saved(cr);
    cairo_translate(cr, bounds.origin.x, bounds.origin.y);
    cairo_scale(cr, 1 / drawn->scale(), 1 / drawn->scale());
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_paint(cr);
}

// What the view draws of its own, in its bounds: the one switch over the
// kinds of content. Text holders draw their text, image views their image,
// and a view whose class has -drawRect: (UIView has none) draws itself.
void drawViewContent(UIView* view, cairo_t* cr, CGRect bounds) {
    static const SEL drawRect = sel_registerName("drawRect:");
    if (UITextHolderClass(view)) {
        UITextDrawViewText(view, cr, bounds);
    } else if (UIImageView* imageView = objc_cast<UIImageView>(view)) {
        drawThroughImageContext(cr, bounds,
                                [&](CGContextRef ctx) { UIImageViewDrawContent(imageView, ctx); });
    } else if (view->respondsToSelector(drawRect)) {
        drawThroughImageContext(cr, bounds,
                                [&](CGContextRef) { send<void>(view, drawRect, bounds); });
    }
}

void drawView(UIView* view, cairo_t* cr, CGPoint topLeft);

void drawSubviews(UIView* view, cairo_t* cr) {
    Ref<NSArray> subviews = view->subviews();
    for (const Ref<objc_object>& element : subviews->elements()) {
        if (UIView* subview = objc_cast<UIView>(element.get())) {
            drawView(subview, cr, subview->frame().origin);
        }
    }
}

// Draws `view` with its bounds' top-left corner at `topLeft` of the current
// user space.
void drawView(UIView* view, cairo_t* cr, CGPoint topLeft) {
    const CGFloat alpha = view->alpha();
    if (view->isHidden() || !(alpha > 0)) {
        return;
    }
    const CGRect bounds = view->bounds();
    if (!isFinite(bounds) || !isFinite(topLeft)) {
        return;
    }
    SavedState saved(cr);
    cairo_translate(cr, topLeft.x - bounds.origin.x, topLeft.y - bounds.origin.y);
    const bool grouped = alpha < 1;
    if (grouped) {
        cairo_push_group(cr);
    }
    Ref<CALayer> layer = view->layer();
    drawBackground(cr, layer.get(), bounds);
    if (layer->masksToBounds()) {
        boundsPath(cr, bounds, layer->cornerRadius());
        cairo_clip(cr);
    }
    {
        SavedState content(cr);
        cairo_rectangle(cr, bounds.origin.x, bounds.origin.y, bounds.size.width,
                        bounds.size.height);
        cairo_clip(cr);
        drawViewContent(view, cr, bounds);
    }
    drawSubviews(view, cr);
    if (grouped) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
}

} // namespace

void UIViewRenderTree(UIView* root, cairo_t* cr) {
    if (!root || !cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        return;
    }
    drawView(root, cr, CGPointZero);
}
