// -[UIColor set], -setFill and -setStroke on the current context (nothing
// without one).
#include "UIColorDrawing.h"

#include "UIColor.h"
#include "UIGraphics.h"

namespace {

void setFill(UIColor* self, SEL) {
    CGContextSetFillColorWithColor(UIGraphicsGetCurrentContext(), self->CGColor());
}

void setStroke(UIColor* self, SEL) {
    CGContextSetStrokeColorWithColor(UIGraphicsGetCurrentContext(), self->CGColor());
}

void set(UIColor* self, SEL) {
    self->setFill();
    self->setStroke();
}

} // namespace

void addUIColorDrawingMethods(ClassBuilder<UIColor>& builder) {
    builder.method("set", &set).method("setFill", &setFill).method("setStroke", &setStroke);
}
