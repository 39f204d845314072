// The UIImage(Color) category as a free function taking the receiver first:
// an image repainted in one colour, keeping its shape.
//
//   Ref<UIImage> icon = UIImage::imageNamed(NSString::make("privacyCheckIcon"));
//   Ref<UIImage> light = imageWithTint(icon.get(), mainTextColor);
//   // the icon's silhouette in mainTextColor, at the main screen's scale
//
// Draws with UIKit's image contexts on the calling thread (the add-on calls
// it on the main thread) and keeps no state. The receiver is not changed.
#pragma once

#include "uikit/UIColor.h"
#include "uikit/UIImage.h"

// The tint, blended normally over the receiver's own pixels wherever the
// receiver has coverage (its alpha), and transparent elsewhere: with an
// opaque tint, the receiver's silhouette in that colour. The result has the
// receiver's size in points at the main screen's scale, whatever the
// receiver's scale, and is a plain image: automatic rendering mode, no cap
// insets, nothing else of the receiver carried over.
//
// Nil for a nil receiver or tint, and for a receiver whose size gives no
// pixel (a width or height of zero) or more than a bitmap may hold. A
// receiver without pixels (UIImage::make) gives a transparent image of its
// size.
Ref<UIImage> imageWithTint(UIImage* self, UIColor* tint);

// Transforms: new images resized, recoloured, masked or clipped from the
// receiver, which is not changed. They are in the `tweakutils_transforms`
// library (Core Image and Accelerate); each draws on the calling thread and
// keeps no state. Nil for a nil receiver and wherever no bitmap of the result
// can be made.

// The receiver drawn into (0, 0, size), not keeping its aspect ratio, at the
// main screen's scale.
Ref<UIImage> scaledToSize(UIImage* self, CGSize size);

// The receiver's pixels resampled with vImage's high-quality Lanczos scaling
// to the requested width × height truncated to whole pixels, as an image of
// scale 1 (so its size in points is the pixel count). When the scaling fails
// (a size that truncates to zero pixels, a destination that cannot be
// allocated) it raises "HighQualityImageScalingFailureException", reason
// "vImageScale returned error code N", user information "sourceImage" (the
// receiver) and "destSize" (valueWithCGSize of the size as requested, before
// truncation), after every buffer of the scaling has been released. Nil for
// a receiver without pixels or too large for a bitmap.
Ref<UIImage> vImageScaledImageWithSize(UIImage* self, CGSize size);

// Red, green and blue multiplied by `brightness` through Core Image's
// "CIColorMatrix", alpha unchanged, at the receiver's scale and orientation.
// A receiver with neither a CIImage nor a CGImage is returned itself.
Ref<UIImage> imageWithBrightness(UIImage* self, double brightness);

// The receiver with every pixel whose red, green and blue all lie in
// 222...255 made transparent, at the main screen's scale. An image with an
// alpha channel takes no masking colours: the result is then fully
// transparent, of the receiver's size.
Ref<UIImage> removeWhiteColor(UIImage* self);

// The receiver clipped to a rectangle with rounded corners whose radius in
// points is `radius` × `radius` (the path is laid out in a space scaled by
// the radius), at the main screen's scale. A radius of 0 returns the
// receiver itself.
Ref<UIImage> roundedImageWithRadius(UIImage* self, double radius);

// Pixel analysis: what an image's pixels hold, read through Core Graphics
// bitmaps and Core Image. These live in the static library
// `tweakutils_pixels` (it needs Core Image, which the add-on does not map),
// so a program that calls them links that target besides `tweakutils`.
// Nil receivers give the answers of an image without pixels.

// The image drawn into a new bitmap of its size in points, truncated to
// whole pixels: trunc(width) × trunc(height) pixels, rows of trunc(width) × 4
// bytes with nothing between them, each pixel the bytes R, G, B, A with the
// colour premultiplied by alpha, the top row first. The buffer starts
// cleared, so an image without a CGImage gives transparent black. The image
// is drawn at its size in points from the bottom-left corner, so a
// fractional part of a point on the right and at the top falls outside, and
// an image of scale 2 or 3 is sampled down to one pixel per point. The
// caller owns the buffer and releases it with free(). NULL when the size
// gives no pixel, and when a bitmap of that size cannot be allocated or is
// larger than Core Graphics allows (16384 pixels a side, 256 MiB).
uint8_t* rgbaPixels(UIImage* self);

// The mean luminance (BT.601 weights 0.299, 0.587, 0.114 of the
// premultiplied bytes) over the pixels of rgbaPixels, from 0 to 1: the sum
// divided by the number of pixels of that buffer and by 255. An image whose
// size gives no whole pixel (zero size included) divides 0 by 0 and gives
// NaN, as does one whose bitmap cannot be allocated.
double luminosity(UIImage* self);

// The colour of CIAreaAverage over the image's CIImage (or one made from
// its CGImage), rendered to a single RGBA8 pixel without colour management:
// the components are the averaged premultiplied bytes / 255. Nil when the
// image has neither a CIImage nor a CGImage.
Ref<UIColor> averageColor(UIImage* self);

// Whether the PNG encodings of both images are equal byte for byte. An
// image without a PNG encoding (no pixels, or nil) equals nothing, itself
// included.
bool isSameImage(UIImage* self, UIImage* other);

// Whether the image's CGImage carries an alpha channel with its colour:
// premultiplied or not, first or last. No for opaque layouts, for an
// alpha-only mask and for an image without a CGImage.
bool hasAlpha(UIImage* self);
