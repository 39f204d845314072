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

#include "NSTextAlignment.h"
#include "UIFont.h"
#include "UIView.h"
#include "coregraphics/CGContext.h"
#include "foundation/NSAttributedString.h"

#include <cairo.h>
#include <string_view>

// Labels, text fields and text views draw their text as their own content
// (UIViewDrawing.h), into the bounds in the context's current user space.
// Labels centre their lines vertically and follow textAlignment and
// numberOfLines; a text field draws one line, centred vertically, right of
// its left view; a text view draws every line from its top, inset as
// UIKit's text container is.
//
// A holder with attributed text draws it run by run: each run's text colour
// (NSForegroundColorAttributeName; Core Text's key is not UIKit's and is
// ignored, as TextKit does), background colour (a clear one fills nothing),
// font and underline (NSUnderlineStyleAttributeName; a link run is
// underlined unless that says otherwise), the holder's text colour and font
// where a run has none; alignment and line breaking as for plain text.

// Draws an attributed string into `rect` of a bitmap context, in the
// context's current user space (y down, as UIKit's contexts are), as
// Messenger's rich-text layer draws its text: lines from the top, wrapped at
// words within the width, those that do not fit the height left out (the
// last one shown ends with an ellipsis), ink clipped to the rectangle. A
// run's colour is NSForegroundColorAttributeName, else Core Text's
// "CTForegroundColor"; runs with neither are black and runs without a font
// are Helvetica of 12 points, NSAttributedString's own defaults. Nil text or context, an empty
// string, and a rectangle that is empty, not finite or larger than 100000
// points draw nothing.
// A C function like the rest of UIKit's drawing functions, so that a library
// that only finds it at run time (dlsym) names it plainly.
extern "C" NYX_EXPORT void UIDrawAttributedString(NSAttributedString* text, CGContextRef ctx,
                                                  CGRect rect);

// The same, with the lines aligned in the rectangle as `alignment` says
// (natural is left); what bars draw their titles with.
extern "C" NYX_EXPORT void UIDrawAttributedStringAligned(NSAttributedString* text, CGContextRef ctx,
                                                         CGRect rect, NSTextAlignment alignment);
// One line of `text` in `font` and `color`, centred both ways in `rect` of
// the context's current user space, as a key's label is drawn; nothing for
// empty text or a nil colour.
NYX_EXPORT void UIDrawCentredLine(cairo_t* cr, std::string_view text, CGRect rect, UIFont* font,
                                  UIColor* color);
