// The attributes a text holder fills into its attributed text, and the
// style it takes from the attributed text it is given.
#include "UITextStorage.h"

#include <algorithm>

// Completes attributed text with a fallback colour and font, and in the other direction copies the
// first character's style into a holder's storage. Filling reads runs from the source and writes
// to a mutable copy, so the added attributes cannot alter the runs being walked.
Ref<NSAttributedString> UITextFillAttributes(NSAttributedString* text, UIColor* color,
                                             UIFont* font) {
    if (!text) {
        return nullptr;
    }
    Ref<NSMutableAttributedString> filled = text->mutableCopy();
    const unsigned long length = filled->length();
    for (unsigned long index = 0; index < length;) {
        NSRange run{};
        Ref<NSDictionary> attributes = text->attributesAtIndex(index, &run);
        if (color && !attributes->objectForKey(NSForegroundColorAttributeName())) {
            filled->addAttribute(NSForegroundColorAttributeName(), color, run);
        }
        if (font && !attributes->objectForKey(NSFontAttributeName())) {
            filled->addAttribute(NSFontAttributeName(), font, run);
        }
        // A run of 5 characters at 0 moves the index to max(5, 1) = 5; the index + 1 keeps the
        // loop advancing even if a run came back empty.
        index = std::max(NSMaxRange(run), index + 1);
    }
    return filled->copy();
}

void UITextTakeStyleAtStart(UITextStorage& storage, NSAttributedString* text) {
    if (!text || text->length() == 0) {
        return;
    }
    Ref<NSDictionary> attributes = text->attributesAtIndex(0);
    storage.textColor =
        objc_cast<UIColor>(attributes->objectForKey(NSForegroundColorAttributeName()));
    storage.font = objc_cast<UIFont>(attributes->objectForKey(NSFontAttributeName()));
}
