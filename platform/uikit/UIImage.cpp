// UIImage's methods: pixels and scale, rendering modes, resizable copies,
// drawing (by parts for resizable images) into the current context, and loading PNG resources by
// name.
#include "UIImage.h"

#include "UIGraphics.h"
#include "UIImageNinePart.h"
#include "UIScreen.h"
#include "coregraphics/CGPNG.h"
#include "foundation/DeviceFs.h"
#include "objc/Class.h"

#include <array>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A PNG resource larger than this is refused unread; decoding has its own
// pixel limits besides.
constexpr off_t kMaxResourceBytes = off_t{64} << 20;

// The whole of a regular file of the device, or nothing. DeviceFs refuses
// special files unopened and resolves every link inside the device root.
std::optional<std::vector<uint8_t>> readResource(const std::string& devicePath) {
    // The type and size are taken from the open descriptor, so they describe the very file that is
    // read below, even if the path is changed meanwhile.
    const files::UniqueFd fd = device::DeviceFs().openFile(devicePath);
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > kMaxResourceBytes) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t filled = 0;
    // One read may return fewer bytes than asked, so it repeats until the size seen at the start
    // is reached. An interrupted read is tried again.
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // End of file before that size means the file shrank while being read; it is given up like
        // an error, never returned in part.
        if (got <= 0) {
            return std::nullopt;
        }
        filled += static_cast<size_t>(got);
    }
    return bytes;
}

// The scales to look for, the screen's first, then larger, then smaller.
std::array<int, 3> scaleOrder(CGFloat screen) {
    // Fractional scales fall to the step below: 2.5 looks for 2, then 3, then 1. Scales above 3
    // start at 3.
    if (screen >= 3) {
        return {3, 2, 1};
    }
    if (screen >= 2) {
        return {2, 3, 1};
    }
    return {1, 2, 3};
}

} // namespace

// The functions behind UIImage's messages. Variants are made by copying the fields into a new
// object that shares the pixels, so the receiver is left as it was. Resizable images use the same
// functions, which find the extra fields by a dynamic cast.
struct UIImageImp {
    static CGSize size(UIImage* self, SEL) {
        // Without a CGImage the stored size counts, as set by make or from a CIImage's extent.
        // With one, `size_` is ignored and the size is computed: 30 × 60 pixels at scale 3 give 10
        // × 20 points.
        if (!self->cgImage_) {
            return self->size_;
        }
        return {static_cast<CGFloat>(CGImageGetWidth(self->cgImage_)) / self->scale_,
                static_cast<CGFloat>(CGImageGetHeight(self->cgImage_)) / self->scale_};
    }
    static CGFloat scale(UIImage* self, SEL) { return self->scale_; }
    static Ref<CGImage> cgImage(UIImage* self, SEL) { return self->cgImage_; }
    static UIImageOrientation orientation(UIImage* self, SEL) { return self->orientation_; }
    static UIImageRenderingMode renderingMode(UIImage* self, SEL) { return self->renderingMode_; }
    static UIEdgeInsets capInsets(UIImage* self, SEL) {
        auto* resizable = dynamic_cast<_UIResizableImage*>(self);
        return resizable ? resizable->capInsets_ : UIEdgeInsetsZero;
    }
    static UIImageResizingMode resizingMode(UIImage* self, SEL) {
        auto* resizable = dynamic_cast<_UIResizableImage*>(self);
        return resizable ? resizable->resizingMode_ : UIImageResizingModeTile;
    }

    // A new image of `cls` with the receiver's pixels, scale, orientation,
    // rendering mode, cap insets and resizing mode.
    static Ref<UIImage> copyAs(UIImage* self, Class cls) {
        // `cls` decides the C++ type of the copy, and so whether the cast below finds room for
        // insets and a resizing mode.
        Ref<UIImage> copy = objc_new<UIImage>(cls);
        copy->size_ = self->size_;
        copy->cgImage_ = self->cgImage_;
        copy->ciImage_ = self->ciImage_;
        copy->scale_ = self->scale_;
        copy->orientation_ = self->orientation_;
        copy->renderingMode_ = self->renderingMode_;
        if (auto* resizable = dynamic_cast<_UIResizableImage*>(copy.get())) {
            // Called as plain functions, since neither uses its selector. A receiver that is not
            // resizable supplies zero insets and the tile mode.
            resizable->capInsets_ = capInsets(self, nullptr);
            resizable->resizingMode_ = resizingMode(self, nullptr);
        }
        return copy;
    }
    static Ref<UIImage> imageWithRenderingMode(UIImage* self, SEL, UIImageRenderingMode mode) {
        // Taking the receiver's own class keeps a resizable image resizable; naming UIImage here
        // would drop its insets and resizing mode.
        Ref<UIImage> copy = copyAs(self, object_getClass(self));
        copy->renderingMode_ = mode;
        return copy;
    }
    static Ref<UIImage> resizableImageWithCapInsetsResizingMode(UIImage* self, SEL,
                                                                UIEdgeInsets insets,
                                                                UIImageResizingMode mode) {
        Ref<UIImage> copy = copyAs(self, _UIResizableImage::class_());
        // The static cast holds because the copy was just made with this very class. The insets
        // and mode carried over from a resizable receiver are then overwritten.
        auto* resizable = static_cast<_UIResizableImage*>(copy.get());
        resizable->capInsets_ = insets;
        resizable->resizingMode_ = mode;
        return copy;
    }
    static Ref<UIImage> resizableImageWithCapInsets(UIImage* self, SEL, UIEdgeInsets insets) {
        // Goes through the longer message, so a replacement of that method also sees this call.
        return self->resizableImageWithCapInsets(insets, UIImageResizingModeTile);
    }

    // Common end of the CGImage constructors and of loading by name; a null image gives nil, which
    // is how a failed decode reaches the caller.
    static Ref<UIImage> withCGImage(Class cls, CGImageRef image, CGFloat scale,
                                    UIImageOrientation orientation) {
        if (!image) {
            return nullptr;
        }
        Ref<UIImage> result = objc_new<UIImage>(cls);
        result->cgImage_ = image;
        // A scale of zero, below zero or NaN becomes 1, since size() divides by it.
        result->scale_ = scale > 0 ? scale : 1;
        result->orientation_ = orientation;
        return result;
    }
    static Ref<UIImage> imageWithCIImage(objc_object* cls, SEL, NSObject* ciImage) {
        if (!ciImage) {
            return nullptr;
        }
        Ref<UIImage> result = objc_new<UIImage>(static_cast<Class>(cls));
        result->ciImage_ = ciImage;
        // Only the extent's size is kept; its origin is dropped. The size is asked for once, here.
        result->size_ = send<CGRect>(ciImage, NYX_SEL("extent")).size;
        return result;
    }
    static Ref<NSObject> ciImage(UIImage* self, SEL) { return self->ciImage_; }
    static Ref<UIImage> imageWithCGImage(objc_object* cls, SEL, CGImageRef image) {
        return withCGImage(static_cast<Class>(cls), image, 1, UIImageOrientationUp);
    }
    static Ref<UIImage> imageWithCGImageScale(objc_object* cls, SEL, CGImageRef image,
                                              CGFloat scale, UIImageOrientation orientation) {
        return withCGImage(static_cast<Class>(cls), image, scale, orientation);
    }

    // UIKit's space is flipped against the one CGContextDrawImage places
    // images in, so the rectangle is flipped about its own middle first.
    static void drawInRect(UIImage* self, SEL, CGRect rect) {
        CGContextRef ctx = UIGraphicsGetCurrentContext();
        if (!ctx || !self->cgImage_) {
            return;
        }
        Ref<CGImage> pixels = self->cgImage_;
        // The parts are composed beforehand into pixels for this rectangle's size and the
        // context's resolution, so the drawing below is the same for both kinds of image. If that
        // gives no pixels, nothing is drawn.
        if (UIImageDrawsByParts(self)) {
            pixels = UIImageResizedPixels(self, rect.size, UIImageContextPixelsPerPoint(ctx));
            if (!pixels) {
                return;
            }
        }
        // The blend mode, alpha and transform set below last only until the restore, so the
        // caller's state survives the drawing.
        CGContextSaveGState(ctx);
        CGContextSetBlendMode(ctx, kCGBlendModeNormal);
        CGContextSetAlpha(ctx, 1);
        // Moves the origin to the rectangle's bottom edge and turns y round. For y = 10 and height
        // 20 the origin goes to 30, and the image's own 0..20 then runs from 30 back to 10.
        CGContextTranslateCTM(ctx, rect.origin.x, rect.origin.y + rect.size.height);
        CGContextScaleCTM(ctx, 1, -1);
        CGContextDrawImage(ctx, CGRectMake(0, 0, rect.size.width, rect.size.height), pixels);
        CGContextRestoreGState(ctx);
    }
    static void drawAtPoint(UIImage* self, SEL, CGPoint point) {
        // The image's size in points becomes the rectangle's, so the image is drawn unscaled in
        // the context's units.
        self->drawInRect(CGRect{point, self->size()});
    }

    static Ref<UIImage> imageNamedInBundle(objc_object* cls, SEL, NSString* name, NSBundle* bundle,
                                           objc_object*) {
        if (!name || name->text().empty()) {
            return nullptr;
        }
        std::string base = name->text();
        // The ending has to go before the scale suffix is added: "icon.png" becomes "icon", then
        // "icon@3x", and the type "png" is passed separately. The match is case-sensitive.
        if (base.ends_with(".png")) {
            base.resize(base.size() - 4);
        }
        Ref<NSBundle> from = bundle ? Ref<NSBundle>(bundle) : NSBundle::mainBundle();
        if (!from) {
            return nullptr;
        }
        const Ref<NSString> png = NSString::make("png");
        // Stops at the first scale with a file. Nothing is cached here: each call looks up and
        // reads the file again and makes a new image.
        for (int scale : scaleOrder(UIScreen::mainScreen()->scale())) {
            const std::string file = scale == 1 ? base : base + "@" + std::to_string(scale) + "x";
            Ref<NSString> path = from->pathForResource(NSString::make(file), png);
            if (!path) {
                continue;
            }
            // The file chosen decides: a broken one is no image, whatever
            // other scales the bundle holds.
            std::optional<std::vector<uint8_t>> bytes = readResource(path->text());
            Ref<CGImage> image =
                bytes ? CGImageCreateWithPNGData(bytes->data(), bytes->size()) : nullptr;
            return withCGImage(static_cast<Class>(cls), image, scale, UIImageOrientationUp);
        }
        return nullptr;
    }
    static Ref<UIImage> imageNamed(objc_object* cls, SEL, NSString* name) {
        // The casts give the null arguments the pointer types of the method's parameters; a bare
        // nullptr would be deduced as nullptr_t.
        return send<Ref<UIImage>>(
            cls, NYX_SEL("imageNamed:inBundle:compatibleWithTraitCollection:"), name,
            static_cast<NSBundle*>(nullptr), static_cast<objc_object*>(nullptr));
    }
};

// Builds the class on the first call and answers the same one afterwards. Each selector must match
// the one sent by the header's wrapper, and each function's parameters the arguments sent with it.
Class UIImage::class_() {
    static const Class cls =
        ClassBuilder<UIImage>("UIImage", NSObject::class_())
            .method("size", &UIImageImp::size)
            .method("scale", &UIImageImp::scale)
            .method("CGImage", &UIImageImp::cgImage)
            .method("CIImage", &UIImageImp::ciImage)
            .method("imageOrientation", &UIImageImp::orientation)
            .method("renderingMode", &UIImageImp::renderingMode)
            .method("capInsets", &UIImageImp::capInsets)
            .method("resizingMode", &UIImageImp::resizingMode)
            .method("imageWithRenderingMode:", &UIImageImp::imageWithRenderingMode)
            .method("resizableImageWithCapInsets:", &UIImageImp::resizableImageWithCapInsets)
            .method("resizableImageWithCapInsets:resizingMode:",
                    &UIImageImp::resizableImageWithCapInsetsResizingMode)
            .method("drawInRect:", &UIImageImp::drawInRect)
            .method("drawAtPoint:", &UIImageImp::drawAtPoint)
            .classMethod("imageWithCGImage:", &UIImageImp::imageWithCGImage)
            .classMethod("imageWithCIImage:", &UIImageImp::imageWithCIImage)
            .classMethod("imageWithCGImage:scale:orientation:", &UIImageImp::imageWithCGImageScale)
            .classMethod("imageNamed:inBundle:compatibleWithTraitCollection:",
                         &UIImageImp::imageNamedInBundle)
            .classMethod("imageNamed:", &UIImageImp::imageNamed)
            .build();
    return cls;
}

// Adds no methods: its superclass's functions serve it too, and the class exists to give its
// objects the two extra fields.
Class _UIResizableImage::class_() {
    static const Class cls =
        ClassBuilder<_UIResizableImage>("_UIResizableImage", UIImage::class_()).build();
    return cls;
}

Ref<UIImage> UIImage::make(CGSize size) {
    Ref<UIImage> image = objc_new<UIImage>(class_());
    // Only the size is set, so CGImage() answers nil and drawInRect returns before touching the
    // context.
    image->size_ = size;
    return image;
}

Ref<NSData> UIImagePNGRepresentation(UIImage* image) {
    return image ? CGImageCopyPNGData(image->CGImage()) : nullptr;
}
