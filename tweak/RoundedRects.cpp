// The replacement of FBRoundedRectImageSpec's initialiser.
#include "RoundedRects.h"

#include "Palette.h"
#include "objc/NoDestructor.h"
#include "tweakutils/UIColor+Larkspan.h"
#include "uikit/UIColorHexForm.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace nyxtone::roundedrects {

namespace {

bool hasIdentity(UIColor* color, std::string_view identity) {
    HexForm form;
    return color && lk_hexFormOfColor(color, form) == identity;
}

// Whether the outside's identity is "#000000". The system's shared clear
// and black colours (one object each for the life of the process, never
// changed) are known by address, so the commonest outside, the clear
// colour, is not read.
bool isBlackOutside(UIColor* outer) {
    static UIColor* const clear = UIColor::clearColor().get();
    static UIColor* const black = UIColor::blackColor().get();
    return outer && (outer == clear || outer == black || hasIdentity(outer, "#000000"));
}

// A colour's identity as the rule compares it: the number when the text is
// "#" and six digits, else the text itself. Two colours have the same
// identity text exactly when these are equal.
struct Identity {
    bool numeric = false;
    uint32_t rgb = 0;
    std::string text; // only when not numeric; empty for nil

    static Identity of(UIColor* color) {
        Identity id;
        id.numeric = UIColorGetIdentityRGB(color, id.rgb);
        if (!id.numeric) {
            HexForm form;
            id.text = std::string(lk_hexFormOfColor(color, form));
        }
        return id;
    }
    bool operator==(const Identity&) const = default;
};

// The background's identity, taken on first use: the palette does not
// change after start-up. A nil background's matches no colour's.
const Identity& backgroundIdentity() {
    static const NoDestructor<Identity> identity(Identity::of(bgColor));
    return *identity;
}

constexpr uint32_t kMessengerDarkGrey = 0x333333;
constexpr uint32_t kMessengerIncomingGrey = 0xF0F0F0;

// The inside, compared with the background first, so that with a
// background of Messenger's dark grey an inside of that grey gets the
// lighter colour; then Messenger's dark and light greys.
UIColor* insideFor(UIColor* inner, Ref<UIColor>& lighter) {
    if (!inner) {
        return inner;
    }
    const Identity identity = Identity::of(inner);
    if (bgColor && identity == backgroundIdentity()) {
        lighter = lighterColor(incomingBubbleColor);
        return lighter.get();
    }
    if (identity.numeric &&
        (identity.rgb == kMessengerDarkGrey || identity.rgb == kMessengerIncomingGrey)) {
        return incomingBubbleColor;
    }
    return inner;
}

} // namespace

// Nine arguments in the platform's own types: four radii and a width in
// floating-point registers, the inset as a 32-byte structure, nothing boxed.
Ref<objc_object> initWithTopLeftRadiusImp(objc_object* self, SEL cmd, CGFloat topLeft,
                                          CGFloat topRight, CGFloat bottomLeft, CGFloat bottomRight,
                                          UIColor* inner, UIColor* outer, UIColor* stroke,
                                          CGFloat strokeWidth, UIEdgeInsets inset) {
    if (isBlackOutside(outer)) {
        outer = bgColor;
    }
    Ref<UIColor> lighter;
    inner = insideFor(inner, lighter);
    return initWithTopLeftRadius.callOriginal(self, cmd, topLeft, topRight, bottomLeft, bottomRight,
                                              inner, outer, stroke, strokeWidth, inset);
}
constinit decltype(initWithTopLeftRadius) initWithTopLeftRadius{&initWithTopLeftRadiusImp};

} // namespace nyxtone::roundedrects
