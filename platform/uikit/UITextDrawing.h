// The plain text of labels, text fields and text views drawn with pango onto
// a cairo context, in the colour UITextDrawnColor answers (UITextHolder.h).
// Part of UIKit's drawing library (UIViewRendering.h).
//
// Fonts are mapped to the DejaVu families, so that what is drawn does not
// depend on the fonts a machine happens to have: the system font
// (".SFUIText") and every other name to "DejaVu Sans", names with "Mono",
// "Courier" or "Menlo" to "DejaVu Sans Mono", names with "Serif", "Times" or
// "Georgia" to "DejaVu Serif"; bold when the name says "Bold" (any case, so
// "Semibold" too), italic when it says "Italic" or "Oblique". The size is the
// font's point size in the context's user space.
#pragma once

#include "UIView.h"

#include <cairo.h>

// Draws the text of a label, text field or text view into `bounds`, the
// view's bounds in the context's current user space; other views draw
// nothing. Labels centre their lines vertically and follow textAlignment and
// numberOfLines; a text field draws one line, centred vertically; a text
// view draws every line from its top, inset as UIKit's text container is.
void UITextDrawViewText(UIView* view, cairo_t* cr, CGRect bounds);
