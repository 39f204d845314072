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

#include "foundation/NSDictionary.h"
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

// ---- Colour analysis of images ----------------------------------------
// Class methods of UIColor(Larkspan) that read an image's pixels. Each draws
// the image's CGImage into a cleared bitmap of premultiplied R G B A bytes;
// an image without a CGImage (or nil) leaves that bitmap cleared. None of
// them raises or reports an error.

// +mainColoursInImage:detail: the colours that dominate the image, each with
// its share (the shares add up to 1 within rounding). The image is scaled,
// aspect ignored, to a d × d sample; every channel value v of a sample gives
// the list max(0, v + j), j = -r ... r (values above 255 kept), and every
// sample forms the triples of the first three red values with every green
// and blue value of its lists. Distinct triples are counted and walked from
// the most frequent; a triple is kept unless one kept earlier lies within t
// on all three channels. Triples of equal count are walked highest triple
// first (red, then green, then blue compared), so that the lighter of two
// equally frequent neighbours is the one kept.
//   detail 0: d 4, r 1, t 100; detail 2: d 100, r 10, t 20; any other: d 10,
//   r 2, t 60.
// Keys are opaque colours of red R / 255, green G / 255, blue B / 255 in
// single precision (above 1 for a value above 255); values are numbers
// holding count / total in single precision. A missing or black image is
// black with share 1.
Ref<NSMutableDictionary> mainColoursInImage(UIImage* image, int32_t detail);

// +averageColorForImage: the image scaled into one premultiplied pixel
// R G B A; for A > 0 the colour (R, G, B) × A / 255 / 255 with alpha A / 255,
// so that the premultiplied components are multiplied by alpha once more;
// for A = 0 the colour (R, G, B) / 255 with alpha 0.
Ref<UIColor> averageColorForImage(UIImage* image);

// +imageIsLightColor: YES when every pixel of the image, drawn at its pixel
// size in its own colour space (device RGB for a space that cannot back a
// 4-byte bitmap, such as grey), is light by isLightColor; premultiplied, so
// a transparent pixel is black and not light. Logs one line per pixel
// examined, "<image> red: R green: G, blue:B alpha: A HEX:#RRGGBBAA", and
// stops at the first pixel that is not light. No pixels: YES. A bitmap that
// cannot be made for an image of pixels: NO.
bool imageIsLightColor(UIImage* image);

// +imageIsAllWhite: YES when every byte of the same bitmap is 255, that is
// every pixel opaque white; no pixels: YES; no bitmap for an image of
// pixels: NO.
bool imageIsAllWhite(UIImage* image);
