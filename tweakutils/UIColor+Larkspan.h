// The UIColor(Larkspan) category as free functions: conversions between a
// colour and its hexadecimal string, a lightness test, colours derived from
// a colour and solid-colour images. Instance methods take the receiver
// first.
//
//   Ref<UIColor> bg = lk_colorFromHexString("#121d27"_ns);
//   lk_hexStringFromColor(bg)->text();              // "#121D27"
//   lk_hexStringFromColor(offsetColor(bg))->text(); // "#888E93"
//
// Nothing here keeps state; every function may run on any thread (the
// image one draws in the calling thread's own image contexts). Results
// are new objects (or the receiver, where said); receivers are never
// modified. As with messages to nil, a nil receiver answers nil (false for
// isLightColor).
//
// How each colour is made is part of the contract, because the add-on
// replaces +[UIColor colorWithRed:green:blue:alpha:] and remaps some of the
// colours made through it: lk_colorFromHexString and inverseColor send that
// class method; darkerColor and lighterColor send
// +colorWithHue:saturation:brightness:alpha:; midColorFrom (and so
// offsetColor) uses +alloc and -initWithRed:green:blue:alpha:, which the
// replacement does not see.
#pragma once

#include "uikit/UIColor.h"
#include "uikit/UIColorHexForm.h"

#include <string_view>

// "#" and six hexadecimal digits of either case give the opaque colour they
// name. The first character is skipped unexamined and the rest is read as
// one hexadecimal number of up to 32 bits whose low 24 bits are red, green
// and blue: a shorter run of digits is right-aligned ("#FFF" is red 0, green
// 0x0F, blue 0xFF), of eight digits the last six count, and a string without
// a digit after its first character (also a nil or empty string) is opaque
// black.
Ref<UIColor> lk_colorFromHexString(NSString* hexString);

// The colour identity string (UIColorGetHexForm's text, see
// uikit/UIColorHexForm.h) as a new string; nil for a nil colour. Never
// creates a colour.
Ref<NSString> lk_hexStringFromColor(UIColor* color);

// The same identity text written into a buffer instead of a new string, for
// code that only compares it on a hot path (the colour constructor runs it
// for every colour made). Answers the text, empty for a nil colour; the view
// points into `form`.
using HexForm = UIColorHexForm;
std::string_view lk_hexFormOfColor(UIColor* color, HexForm& form);

// BT.601 luma ((299 r + 587 g + 114 b) / 1000) for RGB colours, the white
// value for grey, 0 for anything else; light from 0.7 in single precision
// (0.699999988...) upward. Alpha plays no part.
bool isLightColor(UIColor* self);

// Halfway between the receiver and `other`, alpha included. A receiver of
// fewer than two components (a pattern colour) is answered itself. A colour
// that cannot be read as RGB (a nil or pattern `other`) counts as all
// components 0.
Ref<UIColor> midColorFrom(UIColor* self, UIColor* other);

// Halfway to black for a light colour, to white for a dark one.
Ref<UIColor> offsetColor(UIColor* self);

// Brightness times 0.75, same hue, saturation and alpha; nil when the
// receiver has no hue (a pattern colour).
Ref<UIColor> darkerColor(UIColor* self);

// Brightness times 1.3, at most 1.0, same hue, saturation and alpha; a
// colour whose identity string is "#000000" starts from brightness 0.06, so
// black at any alpha becomes the grey #131313. Nil when the receiver has no
// hue.
Ref<UIColor> lighterColor(UIColor* self);

// 1 minus each of red, green and blue, alpha unchanged. A receiver that
// cannot be read as RGB (a pattern colour) counts as all components 0, so
// its inverse is transparent white.
Ref<UIColor> inverseColor(UIColor* self);

// +[UIColor(Larkspan) imageWithColor:andBounds:]: a new image of the
// bounds' width × height points at the main screen's scale, filled with
// `color` over the bounds rectangle itself, origin included, so that bounds
// with a non-zero origin fill only their overlap with the image and leave
// the rest transparent. Nil for a nil colour and for bounds of zero width or
// height (or more than a bitmap may hold). Draws with UIKit's image
// contexts on the calling thread.
Ref<UIImage> imageWithColor(UIColor* color, CGRect bounds);

// Transforms (in the `tweakutils_transforms` library).

// A swatch of `size` points at scale 1, not opaque, filled with the
// receiver: a translucent colour gives a translucent swatch. Nil for a nil
// receiver or a size without pixels.
Ref<UIImage> thumbnailWithSize(UIColor* self, CGSize size);
