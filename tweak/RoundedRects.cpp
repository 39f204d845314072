// The replacement of FBRoundedRectImageSpec's initialiser.
#include "RoundedRects.h"

#include "Palette.h"
#include "objc/NoDestructor.h"
#include "tweakutils/UIColor+Larkspan.h"

#include <string>
#include <string_view>

namespace nyxtone::roundedrects {

namespace {

bool hasIdentity(UIColor* color, std::string_view identity) {
    HexForm form;
    return color && lk_hexFormOfColor(color, form) == identity;
}

// The background's identity text, made on first use: the palette does not
// change after start-up. Empty without a background colour, so that it
// matches no colour's.
std::string_view backgroundIdentity() {
    static const NoDestructor<std::string> text([] {
        HexForm form;
        return std::string(lk_hexFormOfColor(bgColor, form));
    }());
    return *text;
}

// The inside, compared with the background first, so that with a
// background of Messenger's dark grey an inside of that grey gets the
// lighter colour; then Messenger's dark and light greys.
UIColor* insideFor(UIColor* inner, Ref<UIColor>& lighter) {
    HexForm form;
    const std::string_view identity = lk_hexFormOfColor(inner, form);
    if (!inner) {
        return inner;
    }
    if (identity == backgroundIdentity()) {
        lighter = lighterColor(incomingBubbleColor);
        return lighter.get();
    }
    if (identity == "#333333" || identity == "#F0F0F0") {
        return incomingBubbleColor;
    }
    return inner;
}

} // namespace

// Nine arguments in the platform's own types: four radii and a width in
// floating-point registers, the inset as a 32-byte structure, nothing boxed.
Ref<objc_object> initWithTopLeftRadiusImp(objc_object* self, SEL cmd, CGFloat topLeft,
                                          CGFloat topRight, CGFloat bottomLeft,
                                          CGFloat bottomRight, UIColor* inner, UIColor* outer,
                                          UIColor* stroke, CGFloat strokeWidth,
                                          UIEdgeInsets inset) {
    if (hasIdentity(outer, "#000000")) {
        outer = bgColor;
    }
    Ref<UIColor> lighter;
    inner = insideFor(inner, lighter);
    return initWithTopLeftRadius.callOriginal(self, cmd, topLeft, topRight, bottomLeft, bottomRight,
                                              inner, outer, stroke, strokeWidth, inset);
}
constinit decltype(initWithTopLeftRadius) initWithTopLeftRadius{&initWithTopLeftRadiusImp};

} // namespace nyxtone::roundedrects
