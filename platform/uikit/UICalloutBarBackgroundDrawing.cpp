// UICalloutBarBackground's drawing of its own content: the edit menu's dark
// body over its bounds, which its layer's rounded corners cut.
#include "UICalloutBarBackground.h"
#include "UIViewDrawing.h"
#include "UIViewDrawingRegistration.h"

namespace {

constexpr double kBodyWhite = 0.1;
constexpr double kBodyAlpha = 0.9;

void drawContent(UIView*, SEL, cairo_t* cr, CGRect bounds) {
    cairo_save(cr);
    cairo_set_source_rgba(cr, kBodyWhite, kBodyWhite, kBodyWhite, kBodyAlpha);
    cairo_rectangle(cr, bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace

void registerCalloutBarDrawing() {
    class_addMethod(UICalloutBarBackground::class_(), UIViewDrawContentSelector(), &drawContent);
}
