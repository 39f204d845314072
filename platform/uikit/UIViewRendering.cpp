// The compositing walk over the view tree. What a view draws of its own is
// its class's business (UIViewDrawing.h): the walk sends the drawing method
// and knows no kind of view.
#include "UIViewRendering.h"

#include "UITextRecording.h"
#include "UIViewDrawing.h"
#include "coregraphics/CGColor.h"
#include "quartzcore/CAFilter.h"
#include "quartzcore/CALayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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
    UIViewAddRoundedRectPath(cr, bounds, layer->cornerRadius());
    cairo_fill(cr);
}

// Whether the layer's filters leave its colours inverted: each filter named
// "colorInvert" inverts them once, so two undo each other. Filters of other
// names, and objects in the array that are no filters, change nothing.
bool invertsColours(CALayer* layer) {
    Ref<NSArray> filters = layer->filters();
    if (!filters) {
        return false;
    }
    bool inverts = false;
    for (const Ref<objc_object>& element : filters->elements()) {
        CAFilter* filter = objc_cast<CAFilter>(element.get());
        Ref<NSString> name = filter ? filter->name() : nullptr;
        if (name && name->text() == kCAFilterColorInvert) {
            inverts = !inverts;
        }
    }
    return inverts;
}

// Inverts the colour of every pixel of a group's surface and keeps its
// alpha: in premultiplied words a component c of alpha a becomes a - c,
// which is 1 - c / a premultiplied again. Transparent pixels stay as they
// are.
void invertColours(cairo_pattern_t* group) {
    cairo_surface_t* surface = nullptr;
    if (cairo_pattern_get_surface(group, &surface) != CAIRO_STATUS_SUCCESS) {
        return;
    }
    cairo_surface_t* image = cairo_surface_map_to_image(surface, nullptr);
    if (cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32) {
        cairo_surface_flush(image);
        unsigned char* data = cairo_image_surface_get_data(image);
        const auto stride = static_cast<size_t>(cairo_image_surface_get_stride(image));
        const auto width = static_cast<size_t>(cairo_image_surface_get_width(image));
        const auto height = static_cast<size_t>(cairo_image_surface_get_height(image));
        for (size_t y = 0; data && y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (size_t x = 0; x < width; ++x) {
                const uint32_t alpha = row[x] >> 24;
                const uint32_t white = alpha * 0x010101u;
                row[x] = (alpha << 24) | (white - (row[x] & 0xFFFFFFu));
            }
        }
        cairo_surface_mark_dirty(image);
    }
    cairo_surface_unmap_image(surface, image);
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
    // A filter works on the layer's whole content, its sublayers included,
    // before the layer's opacity applies.
    const bool inverted = invertsColours(layer.get());
    const uitext::ViewScope recording(view, alpha, inverted);
    if (inverted) {
        cairo_push_group(cr);
    }
    drawBackground(cr, layer.get(), bounds);
    if (layer->masksToBounds()) {
        UIViewAddRoundedRectPath(cr, bounds, layer->cornerRadius());
        cairo_clip(cr);
    }
    {
        SavedState content(cr);
        cairo_rectangle(cr, bounds.origin.x, bounds.origin.y, bounds.size.width,
                        bounds.size.height);
        cairo_clip(cr);
        UIViewDrawContent(view, cr, bounds);
    }
    drawSubviews(view, cr);
    if (inverted) {
        cairo_pattern_t* content = cairo_pop_group(cr);
        invertColours(content);
        cairo_set_source(cr, content);
        cairo_paint(cr);
        cairo_pattern_destroy(content);
    }
    if (grouped) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
}

} // namespace

void UIViewAddRoundedRectPath(cairo_t* cr, CGRect r, CGFloat radius) {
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

void UIViewRenderTree(UIView* root, cairo_t* cr) {
    if (!root || !cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        return;
    }
    drawView(root, cr, CGPointZero);
}
