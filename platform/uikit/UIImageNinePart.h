// How a resizable image covers a rectangle, for -[UIImage drawInRect:] and
// the image view's drawing. Internal to UIKit.
//
// The cap insets cut the image into nine parts. The four corners keep their
// size in points; the top and bottom edges change only in width, the left
// and right edges only in height, and the centre in both. In the stretch
// resizing mode those parts are scaled to their room; in the tile mode they
// are repeated at their own size from their top-left corner, the last copy
// cut where the room ends. Where the rectangle is narrower (or lower) than
// the two caps, the caps share its width (height) in the proportion of
// their sizes and nothing is left between them.
//
//   CGSize density = UIImageContextPixelsPerPoint(ctx);
//   Ref<CGImage> pixels = UIImageResizedPixels(image, rect.size, density);
//   CGContextDrawImage(ctx, rect, pixels);    // pixel for pixel
#pragma once

#include "UIImage.h"
#include "coregraphics/CGContext.h"

// How many device pixels one point of the context's current space spans,
// across and down; (1, 1) without a context.
CGSize UIImageContextPixelsPerPoint(CGContextRef ctx);

// Whether `image` draws by its parts: a resizable image with cap insets, or
// one without insets in the tile mode (whose centre is the whole image,
// repeated). Any other image is drawn scaled whole.
bool UIImageDrawsByParts(UIImage* image);

// The pixels `image` shows over `size` points at `pixelsPerPoint`: its own
// for an image that does not draw by parts, else the nine parts laid out
// over size × pixelsPerPoint pixels (rounded), in RGBA. Nil without pixels,
// for an empty or non-finite size, and for one larger than a bitmap may be
// (16384 pixels a side, 256 MiB).
Ref<CGImage> UIImageResizedPixels(UIImage* image, CGSize size, CGSize pixelsPerPoint);
