// Frames and tags over a copy of the screen.
#include "Annotate.h"

#include <cstdio>
#include <memory>
#include <pango/pangocairo.h>

namespace audit {
namespace {

// Copies a screen image and marks the failing texts on the copy, each with a frame and a tag that
// gives its contrast ratio. annotate paints the source first and then makes two passes over the
// texts, all through one cairo context, so each helper sets the colour it needs before it draws.
// The pango objects are held by smart pointers with the deleters defined here.
struct ObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};
// A font description is not a GObject, so it needs its own free function.
struct FontRelease {
    void operator()(PangoFontDescription* f) const { pango_font_description_free(f); }
};

constexpr double kTagSize = 18;
constexpr double kTagPadding = 3;

std::string ratioTag(double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f:1", ratio);
    return text;
}

void drawFrame(cairo_t* cr, const TextReading& r) {
    cairo_set_source_rgb(cr, kFrameRed[0], kFrameRed[1], kFrameRed[2]);
    cairo_set_line_width(cr, kFrameWidth);
    // A stroke is centred on its path, so the path lies half a width outside the text. With x 10,
    // width 20 and a frame width of 2, the path runs from 9 to 31 and the ink covers 8 to 10 and
    // 30 to 32, leaving the text clear.
    cairo_rectangle(cr, r.x - kFrameWidth / 2, r.y - kFrameWidth / 2, r.width + kFrameWidth,
                    r.height + kFrameWidth);
    cairo_stroke(cr);
}

// The tag sits right of the frame, or left of it when it would leave the
// image, its top at the frame's.
void drawTag(cairo_t* cr, PangoContext* context, const TextReading& r, double ratio, int width) {
    const std::string text = ratioTag(ratio);
    pango_cairo_update_context(cr, context);
    std::unique_ptr<PangoLayout, ObjectRelease> layout(pango_layout_new(context));
    std::unique_ptr<PangoFontDescription, FontRelease> font(
        pango_font_description_from_string("DejaVu Sans Bold"));
    // An absolute size is in device units, not points, so the font resolution does not change it.
    pango_font_description_set_absolute_size(font.get(), kTagSize * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout.get(), &w, &h);
    const double boxWidth = w + 2 * kTagPadding;
    // One frame width is taken by the frame itself and the other is the gap.
    double x = r.x + r.width + kFrameWidth * 2;
    if (x + boxWidth > width) {
        // In an image 100 wide, a text at 60 with width 35 puts x at 99; a box of 40 does not fit,
        // so it moves to 60 - 4 - 40 = 16. A negative result becomes 0.
        x = std::max(0.0, r.x - kFrameWidth * 2 - boxWidth);
    }
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, x, r.y, boxWidth, h + 2 * kTagPadding);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, kFrameRed[0], kFrameRed[1], kFrameRed[2]);
    cairo_move_to(cr, x + kTagPadding, r.y + kTagPadding);
    pango_cairo_show_layout(cr, layout.get());
}

} // namespace

preview::Surface annotate(cairo_surface_t* shown, const std::vector<MeasuredText>& failing) {
    const int width = cairo_image_surface_get_width(shown);
    const int height = cairo_image_surface_get_height(shown);
    preview::Surface marked = preview::makeImage(width, height);
    if (!marked) {
        return {};
    }
    const preview::Context cr(cairo_create(marked.get()));
    cairo_set_source_surface(cr.get(), shown, 0, 0);
    cairo_paint(cr.get());
    const std::unique_ptr<PangoFontMap, ObjectRelease> fonts(pango_cairo_font_map_new());
    const std::unique_ptr<PangoContext, ObjectRelease> context(
        pango_font_map_create_context(fonts.get()));
    for (const MeasuredText& m : failing) {
        drawFrame(cr.get(), m.reading);
    }
    // A second pass, so that no frame is drawn across a tag.
    for (const MeasuredText& m : failing) {
        drawTag(cr.get(), context.get(), m.reading, m.judgement.ratio, width);
    }
    cairo_surface_flush(marked.get());
    return marked;
}

} // namespace audit
