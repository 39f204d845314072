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
