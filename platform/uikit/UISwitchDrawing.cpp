// UISwitch's drawing of its own content: the track, filled with the on
// colour while the switch is on and white inside a light grey rim while it
// is off, and the round knob at the end the switch is set to.
#include "UISwitch.h"
#include "UIViewDrawing.h"
#include "UIViewDrawingRegistration.h"

#include <algorithm>
#include <cmath>

namespace {

// The system's colours where the switch has none of its own: the track's
// green when on, its rim when off, and the white of the off track and of
// the knob.
struct Rgb {
    double r, g, b;
};
constexpr Rgb kSystemOnColour{0x4C / 255.0, 0xD9 / 255.0, 0x64 / 255.0};
constexpr Rgb kRimColour{0xE5 / 255.0, 0xE5 / 255.0, 0xEA / 255.0};
constexpr Rgb kWhite{1, 1, 1};
constexpr double kRimWidth = 1.5; // points
constexpr double kKnobInset = 2;  // points between the knob and the track's edge

// A rectangle with round ends: its corners rounded by half its height.
void addPill(cairo_t* cr, double x, double y, double w, double h) {
    const double radius = std::max(0.0, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, M_PI / 2);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI / 2, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The colour as the source, or `fallback` for nil and for a colour without
// RGB components (a pattern).
void setSource(cairo_t* cr, UIColor* color, Rgb fallback) {
    CGFloat r = 0, g = 0, b = 0, a = 0;
    if (color && color->getRed(&r, &g, &b, &a)) {
        cairo_set_source_rgba(cr, r, g, b, a);
        return;
    }
    cairo_set_source_rgb(cr, fallback.r, fallback.g, fallback.b);
}

void drawTrack(UISwitch* self, cairo_t* cr, CGRect bounds, bool on) {
    const double x = bounds.origin.x, y = bounds.origin.y;
    const double w = bounds.size.width, h = bounds.size.height;
    addPill(cr, x, y, w, h);
    if (on) {
        setSource(cr, self->onTintColor().get(), kSystemOnColour);
        cairo_fill(cr);
        return;
    }
    setSource(cr, nullptr, kWhite);
    cairo_fill(cr);
    const double half = kRimWidth / 2;
    addPill(cr, x + half, y + half, w - kRimWidth, h - kRimWidth);
    setSource(cr, nullptr, kRimColour);
    cairo_set_line_width(cr, kRimWidth);
    cairo_stroke(cr);
}

// The knob, in the thumb tint (white when nil), with a faint outline so
// that it shows on the white track.
void drawKnob(UISwitch* self, cairo_t* cr, CGRect bounds, bool on) {
    const double side = bounds.size.height - 2 * kKnobInset;
    if (!(side > 0)) {
        return;
    }
    const double x =
        on ? bounds.origin.x + bounds.size.width - kKnobInset - side : bounds.origin.x + kKnobInset;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + side / 2, bounds.origin.y + kKnobInset + side / 2, side / 2, 0, 2 * M_PI);
    setSource(cr, self->thumbTintColor().get(), kWhite);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.15);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
}

// -[UISwitch _nyx_drawContentInContext:bounds:]. The state and colours are
// read by message, so a replaced accessor decides what is drawn.
void drawContent(UISwitch* self, SEL, cairo_t* cr, CGRect bounds) {
    const bool on = self->isOn();
    cairo_save(cr);
    drawTrack(self, cr, bounds, on);
    drawKnob(self, cr, bounds, on);
    cairo_restore(cr);
}

} // namespace

void registerSwitchDrawing() {
    class_addMethod(UISwitch::class_(), UIViewDrawContentSelector(), &drawContent);
}
