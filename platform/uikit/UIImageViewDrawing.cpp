// UIImageView's drawing of its own content: its image, through an image
// context of its bounds.
#include "UIImageView.h"
#include "UIViewDrawing.h"
#include "UIViewDrawingRegistration.h"

namespace {

// -[UIImageView _nyx_drawContentInContext:bounds:]. A subclass's -drawRect:
// is not sent: an image view draws its image, whatever its subclass adds.
void drawContent(UIImageView* self, SEL, cairo_t* cr, CGRect bounds) {
    UIViewDrawThroughImageContext(cr, bounds,
                                  [&](CGContextRef ctx) { UIImageViewDrawContent(self, ctx); });
}

} // namespace

void registerImageViewDrawing() {
    class_addMethod(UIImageView::class_(), UIViewDrawContentSelector(), &drawContent);
}
