// NSAttributedString(color): the recolouring of a whole attributed string.
#include "NSAttributedString+color.h"
#include "UIColor+Larkspan.h"
#include "foundation/NSLog.h"
#include "foundation/NSMutableAttributedString.h"
#include "objc/NSException.h"
#include "uikit/NSAttributedStringKeys.h"

namespace {

// Whether the first character's text colour reads as `color`. Raises for an
// empty string, as attributesAtIndex:effectiveRange: does for index 0.
bool startsInColour(NSAttributedString* string, UIColor* color) {
    Ref<NSDictionary> attributes = string->attributesAtIndex(0);
    Ref<objc_object> value = attributes->objectForKey(NSForegroundColorAttributeName());
    auto* current = objc_cast<UIColor>(value.get());
    if (!current) {
        return false;
    }
    HexForm currentForm;
    HexForm colorForm;
    return lk_hexFormOfColor(current, currentForm) == lk_hexFormOfColor(color, colorForm);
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
