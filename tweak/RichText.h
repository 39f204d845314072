// Attributed and rich text: attributed text given to labels, text fields and
// text views, and what Messenger's own label reports, in the main text
// colour; the titles of a business button and of an action sheet's items;
// the search bar's field; and the rich-text state Messenger draws its
// messages from, recoloured before each drawing by the method the add-on
// adds to FBRichTextState.
//
// Recolouring is replaceColorsWith(text, mainTextColor): a nil text stays
// nil, a text whose first character already reads as the main text colour
// is handed on as the very same object. Each replacement calls the
// implementation it replaced once, through its own slot, with the same
// receiver and selector: the setters with the text they pick, the getter and
// the layouts first, the drawing last with its arguments unchanged.
#pragma once

#include "coregraphics/CGContext.h"
#include "foundation/NSAttributedString.h"
#include "substrate/Substrate.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"

namespace nyxtone::richtext {

using substrate::Replacement;

using TextSetter = void (*)(objc_object*, SEL, NSAttributedString*);
using Layout = void (*)(UIView*, SEL);

// -[UILabel setAttributedText:]: recoloured unless the label's class name
// begins with "_".
extern Replacement<void (*)(UILabel*, SEL, NSAttributedString*)> labelSetAttributedText;
// -[UITextField setAttributedText:], -[UITextView setAttributedText:],
// -[_FBLabel setAttributedText:]: always recoloured.
extern Replacement<TextSetter> textFieldSetAttributedText;
extern Replacement<TextSetter> textViewSetAttributedText;
extern Replacement<TextSetter> fbLabelSetAttributedText;
// -[_FBLabel attributedText]: what the label stores, recoloured.
extern Replacement<Ref<NSAttributedString> (*)(objc_object*, SEL)> fbLabelAttributedText;

// -[MNBusinessAnimatedHighlightButton layoutSubviews]: darkerBgColor when
// the button has no background colour, and its title label's attributed
// text recoloured.
extern Replacement<void (*)(UIButton*, SEL)> highlightButtonLayoutSubviews;
// -[MNActionSheetButtonItemView layoutSubviews]: the title view in
// "_titleView" recoloured, attributed text and text colour.
extern Replacement<Layout> actionSheetItemLayoutSubviews;
// -[UISearchBar layoutSubviews]: the field in "_searchField" gets its left
// icon as a template in the main text colour, the main text colour for its
// text and the accent colour as its tint.
extern Replacement<Layout> searchBarLayoutSubviews;

// +[FBRichTextLayer drawInContext:parameters:]: the parameters (a rich-text
// state) are sent updateTextColor before the drawing.
extern Replacement<void (*)(objc_object*, SEL, CGContextRef, NSObject*)> richTextLayerDraw;

// -[FBRichTextState updateTextColor], added: "_attributedString" and, when
// present, "_truncationAttributedString" replaced by mutable copies with
// the main text colour under both foreground keys and a clear background
// over their whole length. A nil string stays nil.
void updateTextColor(NSObject* self, SEL cmd);
inline constexpr const char* kUpdateTextColorTypes = "v@:";

} // namespace nyxtone::richtext
