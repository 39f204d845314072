// UIView's drawing of its own content (through -drawRect:), the image
// context that content drawn through Core Graphics goes into, and the send
// the renderer makes for every view.
#include "UIViewDrawing.h"

#include "UIGraphics.h"
#include "UITextRecording.h"
#include "UIViewDrawingRegistration.h"
#include "coregraphics/CGFormat.h"
#include "coregraphics/CGImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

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

// -[UIView _nyx_drawContentInContext:bounds:]: a view whose class answers
// -drawRect: draws through it, sent with the bounds; UIView itself has none
// and draws nothing.
void drawContent(UIView* self, SEL, cairo_t* cr, CGRect bounds) {
    static const SEL drawRect = sel_registerName("drawRect:");
    if (!self->respondsToSelector(drawRect)) {
        return;
    }
    UIViewDrawThroughImageContext(cr, bounds,
                                  [&](CGContextRef) { send<void>(self, drawRect, bounds); });
}

} // namespace

void UIViewDrawContent(UIView* view, cairo_t* cr, CGRect bounds) {
    send<void>(view, UIViewDrawContentSelector(), cr, bounds);
}

void UIViewDrawThroughImageContext(cairo_t* cr, CGRect bounds,
                                   const std::function<void(CGContextRef)>& draw) {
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
    {
        // The image's pixels land at the bounds of `cr`'s user space, one
        // point per `scale` pixels.
        cairo_matrix_t inner;
        cairo_matrix_init_scale(&inner, 1 / scale, 1 / scale);
        cairo_matrix_t placed;
        cairo_matrix_init_translate(&placed, bounds.origin.x, bounds.origin.y);
        cairo_matrix_multiply(&inner, &inner, &placed);
        cairo_matrix_t outer;
        cairo_get_matrix(cr, &outer);
        cairo_matrix_multiply(&inner, &inner, &outer);
        const uitext::DeviceScope mapped(inner);
        draw(ctx);
    }
    Ref<UIImage> drawn = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    Ref<CGImage> pixels = drawn ? drawn->CGImage() : nullptr;
    Surface surface = pixels ? surfaceOf(pixels.get()) : nullptr;
    if (!surface) {
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, bounds.origin.x, bounds.origin.y);
    cairo_scale(cr, 1 / drawn->scale(), 1 / drawn->scale());
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void registerViewDrawing() {
    class_addMethod(UIView::class_(), UIViewDrawContentSelector(), &drawContent);
}
