// Plain text colours: labels, text fields and text views get the palette's
// main text colour whenever a text colour is set, table headers a darker
// variant of it, and Messenger's core-text format object answers its colour
// questions from the palette. A few places keep what they ask for.
//
// A replacement that calls the implementation it replaced calls it once,
// through its own slot, with the same receiver and selector, and does
// nothing after it. The getters of the format object never call it.
#pragma once

#include "substrate/Substrate.h"
#include "uikit/UILabel.h"
#include "uikit/UITextView.h"

namespace nyxtone::text {

using substrate::Replacement;

using ColourGetter = Ref<UIColor> (*)(objc_object*, SEL);
using ColourSetter = void (*)(objc_object*, SEL, UIColor*);

// MNCoreTextViewFormatInfo
extern Replacement<ColourGetter> highlightedLinkBackgroundColor;
extern Replacement<ColourGetter> highlightedLinkColor;
extern Replacement<ColourGetter> highlightedTextForegroundColor;
extern Replacement<ColourGetter> linkBackgroundColor;
extern Replacement<ColourGetter> linkColor;
extern Replacement<ColourGetter> formatTextColor;

// UIButtonLabel
extern Replacement<void (*)(UILabel*, SEL, UIColor*)> buttonLabelSetTextColor;
extern Replacement<Ref<UIColor> (*)(UILabel*, SEL)> buttonLabelTextColor;

// UITableViewLabel
extern Replacement<ColourSetter> tableLabelSetTextColor;
extern Replacement<ColourGetter> tableLabelTextColor;

// _UITableViewHeaderFooterViewLabel
extern Replacement<ColourSetter> headerFooterLabelSetTextColor;
extern Replacement<ColourGetter> headerFooterLabelTextColor;

extern Replacement<void (*)(UILabel*, SEL, UIColor*)> labelSetTextColor;
extern Replacement<ColourSetter> textFieldSetTextColor;
extern Replacement<void (*)(UITextView*, SEL, UIColor*)> textViewSetTextColor;
extern Replacement<ColourSetter> fbLabelSetTextColor;

} // namespace nyxtone::text
