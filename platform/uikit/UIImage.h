// UIImage: an immutable picture backed by a Core Graphics image and a scale
// (pixels per point), so that its size in points is its pixel size divided
// by the scale. It also carries how image views should render it (as it is,
// or as a template shape in their tint colour).
//
//   Ref<UIImage> icon = UIImage::imageNamed(NSString::make("icon"), nullptr, nullptr);
//   // "icon@3x.png" on a 3x screen if the bundle has it: size in points, scale 3
//   Ref<UIImage> shape = icon->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate);
//   UIGraphicsBeginImageContextWithOptions(icon->size(), false, 0);
//   icon->drawInRect(CGRectMake(0, 0, icon->size().width, icon->size().height));  // upright
//
// Images made with UIImage::make(size) have a size and no pixels: they are
// what pattern colours paint with, and they draw nothing.
#pragma once

#include "coregraphics/CGImage.h"
#include "foundation/NSBundle.h"
#include "objc/NSObject.h"

struct UIEdgeInsets {
    CGFloat top = 0, left = 0, bottom = 0, right = 0;

    friend constexpr bool operator==(const UIEdgeInsets&, const UIEdgeInsets&) = default;
};

inline constexpr UIEdgeInsets UIEdgeInsetsZero{};

constexpr UIEdgeInsets UIEdgeInsetsMake(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right) {
    return {top, left, bottom, right};
}

NYX_ENCODE(UIEdgeInsets, "{UIEdgeInsets=dddd}");

enum UIImageRenderingMode : long {
    UIImageRenderingModeAutomatic = 0,
    UIImageRenderingModeAlwaysOriginal = 1,
    UIImageRenderingModeAlwaysTemplate = 2,
};
NYX_ENCODE(UIImageRenderingMode, "q");

// How a resizable image fills the room between its caps: by repeating its
// parts at their own size, or by scaling them.
enum UIImageResizingMode : long {
    UIImageResizingModeTile = 0,
    UIImageResizingModeStretch = 1,
};
NYX_ENCODE(UIImageResizingMode, "q");

// Kept and answered; drawing treats every orientation as up.
enum UIImageOrientation : long {
    UIImageOrientationUp = 0,
    UIImageOrientationDown = 1,
    UIImageOrientationLeft = 2,
    UIImageOrientationRight = 3,
    UIImageOrientationUpMirrored = 4,
    UIImageOrientationDownMirrored = 5,
    UIImageOrientationLeftMirrored = 6,
    UIImageOrientationRightMirrored = 7,
};
NYX_ENCODE(UIImageOrientation, "q");

class NYX_EXPORT UIImage : public NSObject {
public:
    static Class class_();

    // A new image of `size` points and no pixels.
    static Ref<UIImage> make(CGSize size);

    // PNG resources of a bundle (nil: the main bundle), by name with or
    // without ".png": NAME@3x.png, NAME@2x.png and NAME.png, the one of the
    // main screen's scale first, then the larger, then the smaller; the
    // image's scale is the file's. Nil when none exists or the chosen file
    // is no PNG. The trait collection is not consulted.
    static Ref<UIImage> imageNamed(NSString* name, NSBundle* bundle, objc_object* traits) {
        return send<Ref<UIImage>>(class_(),
                                  NYX_SEL("imageNamed:inBundle:compatibleWithTraitCollection:"),
                                  name, bundle, traits);
    }
    static Ref<UIImage> imageNamed(NSString* name) {
        return send<Ref<UIImage>>(class_(), NYX_SEL("imageNamed:"), name);
    }
    // Nil for a nil image.
    static Ref<UIImage> imageWithCGImage(CGImageRef image) {
        return send<Ref<UIImage>>(class_(), NYX_SEL("imageWithCGImage:"), image);
    }
    static Ref<UIImage> imageWithCGImage(CGImageRef image, CGFloat scale,
                                         UIImageOrientation orientation) {
        return send<Ref<UIImage>>(class_(), NYX_SEL("imageWithCGImage:scale:orientation:"), image,
                                  scale, orientation);
    }

    // An image of a Core Image image (a CIImage), at scale 1 and the size of
    // the CIImage's extent, without a CGImage; nil for nil. UIKit does not
    // link Core Image: the CIImage is kept as an object and asked for its
    // extent by message. Such an image draws nothing.
    static Ref<UIImage> imageWithCIImage(objc_object* ciImage) {
        return send<Ref<UIImage>>(class_(), NYX_SEL("imageWithCIImage:"), ciImage);
    }

    CGSize size() { return send<CGSize>(this, NYX_SEL("size")); }
    CGFloat scale() { return send<CGFloat>(this, NYX_SEL("scale")); }
    // The image's own Core Graphics image, the same object on every call;
    // nil for an image without pixels. Named as the platform's property, so
    // inside this class the type is spelled ::CGImage.
    Ref<::CGImage> CGImage() { return send<Ref<::CGImage>>(this, NYX_SEL("CGImage")); }
    // The CIImage the image was made with, the same object on every call;
    // nil for an image made from a CGImage, as on the platform. Typed as an
    // object so that UIKit need not link Core Image; objc_cast<CIImage> it.
    Ref<NSObject> CIImage() { return send<Ref<NSObject>>(this, NYX_SEL("CIImage")); }
    UIImageOrientation imageOrientation() {
        return send<UIImageOrientation>(this, NYX_SEL("imageOrientation"));
    }
    UIImageRenderingMode renderingMode() {
        return send<UIImageRenderingMode>(this, NYX_SEL("renderingMode"));
    }
    // A new image of the same class sharing the pixels, scale, orientation,
    // cap insets and resizing mode, in `mode`.
    Ref<UIImage> imageWithRenderingMode(UIImageRenderingMode mode) {
        return send<Ref<UIImage>>(this, NYX_SEL("imageWithRenderingMode:"), mode);
    }
    // A _UIResizableImage sharing the pixels, with these cap insets, in the
    // tile mode.
    Ref<UIImage> resizableImageWithCapInsets(UIEdgeInsets insets) {
        return send<Ref<UIImage>>(this, NYX_SEL("resizableImageWithCapInsets:"), insets);
    }
    // The same in the resizing mode given.
    Ref<UIImage> resizableImageWithCapInsets(UIEdgeInsets insets, UIImageResizingMode mode) {
        return send<Ref<UIImage>>(this, NYX_SEL("resizableImageWithCapInsets:resizingMode:"),
                                  insets, mode);
    }
    // Zero for an image that is not resizable.
    UIEdgeInsets capInsets() { return send<UIEdgeInsets>(this, NYX_SEL("capInsets")); }
    // The tile mode for an image that is not resizable, as UIKit answers.
    UIImageResizingMode resizingMode() {
        return send<UIImageResizingMode>(this, NYX_SEL("resizingMode"));
    }

    // Into the current UIKit context, upright in its (UIKit, y-down) space,
    // filling `rect`, with the normal blend mode at full opacity; nothing
    // without a current context. A resizable image is drawn by its cap
    // insets and resizing mode at the context's pixels per point
    // (UIImageNinePart.h), any other scaled whole.
    void drawInRect(CGRect rect) { send<void>(this, NYX_SEL("drawInRect:"), rect); }
    void drawAtPoint(CGPoint point) { send<void>(this, NYX_SEL("drawAtPoint:"), point); }

protected:
    UIImage() = default;
    friend class ClassBuilder<UIImage>;
    friend struct UIImageImp;

    CGSize size_;
    Ref<::CGImage> cgImage_;
    Ref<NSObject> ciImage_;
    CGFloat scale_ = 1;
    UIImageOrientation orientation_ = UIImageOrientationUp;
    UIImageRenderingMode renderingMode_ = UIImageRenderingModeAutomatic;
};

// UIKit's private class of images made by resizableImageWithCapInsets:.
class NYX_EXPORT _UIResizableImage : public UIImage {
public:
    static Class class_();

private:
    _UIResizableImage() = default;
    friend class ClassBuilder<_UIResizableImage>;
    friend struct UIImageImp;

    UIEdgeInsets capInsets_;
    UIImageResizingMode resizingMode_ = UIImageResizingModeTile;
};

// The PNG file of the image's pixels (CGImageCopyPNGData); nil for nil or
// an image without pixels.
NYX_EXPORT Ref<NSData> UIImagePNGRepresentation(UIImage* image);
