// NSAttributedString(color): the recolouring of a whole attributed string.
#include "NSAttributedString+color.h"
#include "UIColor+Larkspan.h"
#include "foundation/NSLog.h"
#include "foundation/NSMutableAttributedString.h"
#include "objc/NSException.h"
#include "uikit/NSAttributedStringKeys.h"

namespace {

// The colour identity text of the value stored under the text-colour key.
// The conversion reads a colour with -getRed:green:blue:alpha: and then
// -getWhite:alpha:, sent as messages, so a value that is not a UIColor is
// sent the same messages: one that does not answer them raises (an
// unrecognised selector), as on the device, and one that does is read as
// what it answers. A colour made from those components with UIKit's
// initialiser (which keeps them as given and is never replaced) reads the
// same.
std::string_view identityText(objc_object* value, HexForm& form) {
    if (auto* colour = objc_cast<UIColor>(value)) {
        return lk_hexFormOfColor(colour, form);
    }
    CGFloat red = 0;
    CGFloat green = 0;
    CGFloat blue = 0;
    CGFloat alpha = 0;
    if (!send<bool>(value, NYX_SEL("getRed:green:blue:alpha:"), &red, &green, &blue, &alpha)) {
        CGFloat white = 0;
        if (send<bool>(value, NYX_SEL("getWhite:alpha:"), &white, &alpha)) {
            red = green = blue = white;
        }
    }
    return lk_hexFormOfColor(UIColor::alloc()->initWithRed(red, green, blue, alpha).get(), form);
}

// Whether the first character's text colour reads as `color`. Raises for an
// empty string, as attributesAtIndex:effectiveRange: does for index 0, and
// for a value there that cannot be read as a colour.
bool startsInColour(NSAttributedString* string, UIColor* color) {
    Ref<NSDictionary> attributes = string->attributesAtIndex(0);
    Ref<objc_object> value = attributes->objectForKey(NSForegroundColorAttributeName());
    if (!value) {
        return false;
    }
    HexForm currentForm;
    HexForm colorForm;
    return identityText(value.get(), currentForm) == lk_hexFormOfColor(color, colorForm);
}

} // namespace

Ref<NSAttributedString> replaceColorsWith(NSAttributedString* self, UIColor* color) {
    if (!self) {
        return nullptr;
    }
    try {
        if (startsInColour(self, color)) {
            return Ref<NSAttributedString>(self);
        }
        Ref<NSMutableAttributedString> recoloured =
            NSMutableAttributedString::alloc()->initWithAttributedString(self);
        recoloured->addAttribute(NSForegroundColorAttributeName(), color,
                                 NSMakeRange(0, recoloured->length()));
        return recoloured->copy();
    } catch (const NSExceptionThrown& e) {
        NSLog("-----------------Exception:%@", e.exception());
        return Ref<NSAttributedString>(self);
    }
}
