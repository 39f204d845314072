// The replacement of FBRoundedRectImageSpec's initialiser.
#include "RoundedRects.h"

#include "Palette.h"
#include "tweakutils/UIColor+Larkspan.h"

namespace nyxtone::roundedrects {

namespace {

// Whether two colours have the same identity text; a nil colour has none,
// so it matches nothing.
bool sameIdentity(UIColor* a, UIColor* b) {
    HexForm first, second;
    const std::string_view left = lk_hexFormOfColor(a, first);
    return a && b && left == lk_hexFormOfColor(b, second);
}

bool hasIdentity(UIColor* color, std::string_view identity) {
    HexForm form;
    return color && lk_hexFormOfColor(color, form) == identity;
}

} // namespace

// Nine arguments in the platform's own types: four radii and a width in
// floating-point registers, the inset as a 32-byte structure, nothing boxed.
// The inside is compared with the background first, so with a background
// of Messenger's dark grey an inside of that grey gets the lighter colour.
Ref<objc_object> initWithTopLeftRadiusImp(objc_object* self, SEL cmd, CGFloat topLeft,
                                          CGFloat topRight, CGFloat bottomLeft, CGFloat bottomRight,
                                          UIColor* inner, UIColor* outer, UIColor* stroke,
                                          CGFloat strokeWidth, UIEdgeInsets inset) {
    if (hasIdentity(outer, "#000000")) {
        outer = bgColor;
    }
    Ref<UIColor> lighter;
    if (sameIdentity(inner, bgColor)) {
        lighter = lighterColor(incomingBubbleColor);
        inner = lighter.get();
    } else if (hasIdentity(inner, "#333333") || hasIdentity(inner, "#F0F0F0")) {
        inner = incomingBubbleColor;
    }
    return initWithTopLeftRadius.callOriginal(self, cmd, topLeft, topRight, bottomLeft, bottomRight,
                                              inner, outer, stroke, strokeWidth, inset);
}
constinit decltype(initWithTopLeftRadius) initWithTopLeftRadius{&initWithTopLeftRadiusImp};

} // namespace nyxtone::roundedrects
