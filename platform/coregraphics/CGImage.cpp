// Images, their layouts and the per-pixel conversions every drawing path
// shares.
#include "CGDecodeBudget.h"
#include "CGFormat.h"
#include "CGObject.h"
#include "objc/Class.h"

#include <cmath>
#include <cstring>

// Builds image objects around shared, tightly packed pixel buffers and converts single pixels
// between the supported layouts and one premultiplied form. Creation funnels into
// CGImageAccess::make, which records size and format on the image and hands the buffer to its data
// provider; the struct is the friend through which the free functions reach those private fields.
// An image doesn't store its layout: imageFormat works it out again from colour space and bitmap
// info, so formatOf and formatFor must stay inverse to each other. Code that walks pixels takes
// the layout from there, then reads through loadPixel and writes through storePixel.
struct CGImageAccess {
    // Shares the buffer and copies nothing. Rows are taken to have no padding: a 10-pixel-wide
    // image at 4 bytes a pixel gets 40 bytes per row and 32 bits per pixel.
    static Ref<CGImage> make(const cg::Format& f, size_t width, size_t height,
                             std::shared_ptr<const cg::Pixels> pixels) {
        Ref<CGImage> image = objc_new<CGImage>(CGImage::class_());
        image->width_ = width;
        image->height_ = height;
        image->bitsPerPixel_ = f.bytesPerPixel * 8;
        image->bytesPerRow_ = width * f.bytesPerPixel;
        image->bitmapInfo_ = f.bitmapInfo;
        // An alpha-only format matches neither branch and leaves the space null. imageFormat finds
        // that layout again only if the null space reads as kCGColorSpaceModelUnknown.
        if (f.model == kCGColorSpaceModelRGB) {
            image->space_ = CGColorSpaceCreateDeviceRGB();
        } else if (f.model == kCGColorSpaceModelMonochrome) {
            image->space_ = CGColorSpaceCreateDeviceGray();
        }
        image->provider_ = objc_new<CGDataProvider>(CGDataProvider::class_());
        image->provider_->pixels_ = std::move(pixels);
        return image;
    }
    static size_t width(CGImageRef i) { return i->width_; }
    static size_t height(CGImageRef i) { return i->height_; }
    static size_t bitsPerPixel(CGImageRef i) { return i->bitsPerPixel_; }
    static size_t bytesPerRow(CGImageRef i) { return i->bytesPerRow_; }
    static CGBitmapInfo bitmapInfo(CGImageRef i) { return i->bitmapInfo_; }
    static CGColorSpaceRef space(CGImageRef i) { return i->space_.get(); }
    static CGDataProviderRef provider(CGImageRef i) { return i->provider_.get(); }
    static const uint8_t* bytes(CGImageRef image) { return image->provider_->pixels_->data(); }
    static Ref<NSData> data(CGDataProviderRef provider) {
        // The copy waits for the first request, and call_once lets concurrent first callers make
        // it only once. Later calls answer the same NSData.
        std::call_once(provider->copied_, [provider] {
            const cg::Pixels& p = *provider->pixels_;
            provider->data_ = NSData::make(std::vector<uint8_t>(p.data(), p.data() + p.size()));
        });
        return provider->data_;
    }
    // The provider holds the lease, not the image, so a provider retained beyond its image keeps
    // both the bytes and their reservation.
    static void holdLease(CGImageRef image, cg::DecodeLease lease) {
        image->provider_->lease_ = std::make_unique<cg::DecodeLease>(std::move(lease));
    }
};

// Defined here because the header only forward-declares DecodeLease, and destroying the unique_ptr
// to it needs the complete type.
CGDataProvider::~CGDataProvider() = default;

Class CGDataProvider::class_() {
    static const Class cls =
        ClassBuilder<CGDataProvider>("CGDataProvider", NSObject::class_()).build();
    return cls;
}

Class CGImage::class_() {
    static const Class cls = ClassBuilder<CGImage>("CGImage", NSObject::class_()).build();
    return cls;
}

namespace cg {

// Answers nothing for a combination outside the five layouts. Any info bit outside the alpha and
// byte order masks is refused, not ignored.
std::optional<Format> formatFor(size_t bitsPerComponent, CGColorSpaceModel model,
                                CGBitmapInfo info) {
    if (bitsPerComponent != 8 || (info & kCGBitmapFloatComponents) ||
        (info & ~(kCGBitmapAlphaInfoMask | kCGBitmapByteOrderMask)) != 0) {
        return std::nullopt;
    }
    const CGBitmapInfo alpha = info & kCGBitmapAlphaInfoMask;
    const CGBitmapInfo order = info & kCGBitmapByteOrderMask;
    // For RGB with alpha last or skipped, the default order means the same as 32Big. The format
    // answered always carries 32Big, so a request with info 0x0001 comes back as 0x4001.
    const bool bigOrDefault =
        order == kCGBitmapByteOrderDefault || order == kCGBitmapByteOrder32Big;
    if (model == kCGColorSpaceModelRGB && bigOrDefault) {
        if (alpha == kCGImageAlphaPremultipliedLast) {
            return formatOf(Layout::rgba);
        }
        if (alpha == kCGImageAlphaNoneSkipLast) {
            return formatOf(Layout::rgbx);
        }
        // Alpha first is accepted only with an explicit 32Big order; with the default order it
        // falls through to the refusal.
        if (alpha == kCGImageAlphaPremultipliedFirst && order == kCGBitmapByteOrder32Big) {
            return formatOf(Layout::argb);
        }
        return std::nullopt;
    }
    // The remaining layouts have one byte per pixel, so only the default order is accepted for
    // them.
    if (order != kCGBitmapByteOrderDefault) {
        return std::nullopt;
    }
    if (model == kCGColorSpaceModelUnknown && alpha == kCGImageAlphaOnly) {
        return formatOf(Layout::alpha);
    }
    if (model == kCGColorSpaceModelMonochrome && alpha == kCGImageAlphaNone) {
        return formatOf(Layout::grey);
    }
    return std::nullopt;
}

// Each bitmap info and model pair here must lead formatFor back to the same layout, since
// imageFormat dereferences that answer unchecked. A new layout needs a case in both.
Format formatOf(Layout layout) {
    switch (layout) {
    case Layout::rgba:
        return {layout, 4, kCGImageAlphaPremultipliedLast | kCGBitmapByteOrder32Big,
                kCGColorSpaceModelRGB};
    case Layout::argb:
        return {layout, 4, kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Big,
                kCGColorSpaceModelRGB};
    case Layout::rgbx:
        return {layout, 4, kCGImageAlphaNoneSkipLast | kCGBitmapByteOrder32Big,
                kCGColorSpaceModelRGB};
    case Layout::alpha:
        return {layout, 1, kCGImageAlphaOnly, kCGColorSpaceModelUnknown};
    case Layout::grey:
        return {layout, 1, kCGImageAlphaNone, kCGColorSpaceModelMonochrome};
    }
    return {Layout::rgba, 4, kCGImageAlphaPremultipliedLast, kCGColorSpaceModelRGB};
}

Ref<CGImage> makeImage(const Format& format, size_t width, size_t height, const uint8_t* bytes,
                       size_t bytesPerRow) {
    // The source stride may include padding, which the copy drops. With 3 RGBA pixels and
    // bytesPerRow 16, row is 12: source offsets 0 and 16 land at 0 and 12.
    const size_t row = width * format.bytesPerPixel;
    auto copy = std::make_shared<Pixels>(row * height);
    for (size_t y = 0; y < height && row > 0; ++y) {
        std::memcpy(copy->data() + y * row, bytes + y * bytesPerRow, row);
    }
    return CGImageAccess::make(format, width, height, std::move(copy));
}

// The pixels must already be packed in the given format. The lease moves to the provider, so the
// reservation lasts as long as the provider does.
Ref<CGImage> adoptImage(const Format& format, size_t width, size_t height,
                        std::shared_ptr<const Pixels> pixels, DecodeLease lease) {
    Ref<CGImage> image = CGImageAccess::make(format, width, height, std::move(pixels));
    CGImageAccess::holdLease(image.get(), std::move(lease));
    return image;
}

// No copy is made, so whoever else holds the buffer must not write to it while the image lives.
Ref<CGImage> imageSharing(const Format& format, size_t width, size_t height,
                          std::shared_ptr<const Pixels> pixels) {
    return CGImageAccess::make(format, width, height, std::move(pixels));
}

const uint8_t* imageBytes(CGImageRef image) {
    return image ? CGImageAccess::bytes(image) : nullptr;
}

// Needs a non-null image whose info and space came from a supported format; the optional is not
// checked.
Format imageFormat(CGImageRef image) {
    return *formatFor(8, CGColorSpaceGetModel(CGImageGetColorSpace(image)),
                      CGImageGetBitmapInfo(image));
}

PremultipliedPixel loadPixel(Layout layout, const uint8_t* p) {
    switch (layout) {
    case Layout::rgba:
        return {p[3], p[0], p[1], p[2]};
    case Layout::argb:
        return {p[0], p[1], p[2], p[3]};
    case Layout::rgbx:
        return {0xFF, p[0], p[1], p[2]};
    // Coverage alone carries no colour, so it loads as premultiplied black.
    case Layout::alpha:
        return {p[0], 0, 0, 0};
    case Layout::grey:
        return {0xFF, p[0], p[0], p[0]};
    }
    return {};
}

void storePixel(Layout layout, uint8_t* p, PremultipliedPixel px) {
    switch (layout) {
    case Layout::rgba:
        p[0] = px.r, p[1] = px.g, p[2] = px.b, p[3] = px.a;
        return;
    case Layout::argb:
        p[0] = px.a, p[1] = px.r, p[2] = px.g, p[3] = px.b;
        return;
    // Alpha is dropped and the premultiplied colours are kept, which equals the pixel drawn over
    // black.
    case Layout::rgbx:
        p[0] = px.r, p[1] = px.g, p[2] = px.b, p[3] = 0xFF;
        return;
    case Layout::alpha:
        p[0] = px.a;
        return;
    case Layout::grey:
        // The weights sum to 256, so the shift divides by their total, and 128 rounds. White gives
        // 65408 >> 8 = 255 and pure red 19763 >> 8 = 77.
        p[0] = static_cast<uint8_t>((77u * px.r + 150u * px.g + 29u * px.b + 128u) >> 8);
        return;
    }
}

std::vector<uint32_t> imageToARGB32(CGImageRef image) {
    const size_t w = CGImageGetWidth(image), h = CGImageGetHeight(image);
    const Format f = imageFormat(image);
    const uint8_t* bytes = imageBytes(image);
    std::vector<uint32_t> out(w * h);
    // One running index covers all rows only because images hold no row padding.
    for (size_t i = 0; i < w * h; ++i) {
        const PremultipliedPixel px = loadPixel(f.layout, bytes + i * f.bytesPerPixel);
        // Shifting makes the value independent of the host's byte order: alpha FF with 12, 34, 56
        // gives 0xFF123456.
        out[i] = uint32_t{px.a} << 24 | uint32_t{px.r} << 16 | uint32_t{px.g} << 8 | px.b;
    }
    return out;
}

} // namespace cg

size_t CGImageGetWidth(CGImageRef image) {
    return image ? CGImageAccess::width(image) : 0;
}

size_t CGImageGetHeight(CGImageRef image) {
    return image ? CGImageAccess::height(image) : 0;
}

size_t CGImageGetBitsPerComponent(CGImageRef image) {
    return image ? 8 : 0;
}

size_t CGImageGetBitsPerPixel(CGImageRef image) {
    return image ? CGImageAccess::bitsPerPixel(image) : 0;
}

size_t CGImageGetBytesPerRow(CGImageRef image) {
    return image ? CGImageAccess::bytesPerRow(image) : 0;
}

// A null image reads as info 0, which is kCGImageAlphaNone, the same answer a grey image gives.
CGImageAlphaInfo CGImageGetAlphaInfo(CGImageRef image) {
    return static_cast<CGImageAlphaInfo>(CGImageGetBitmapInfo(image) & kCGBitmapAlphaInfoMask);
}

CGBitmapInfo CGImageGetBitmapInfo(CGImageRef image) {
    return image ? CGImageAccess::bitmapInfo(image) : 0;
}

CGColorSpaceRef CGImageGetColorSpace(CGImageRef image) {
    return image ? CGImageAccess::space(image) : nullptr;
}

CGDataProviderRef CGImageGetDataProvider(CGImageRef image) {
    return image ? CGImageAccess::provider(image) : nullptr;
}

Ref<NSData> CGDataProviderCopyData(CGDataProviderRef provider) {
    return provider ? CGImageAccess::data(provider) : nullptr;
}

CGImageRef CGImageRetain(CGImageRef image) {
    return cg::retainObject(image);
}

void CGImageRelease(CGImageRef image) {
    cg::releaseObject(image);
}

namespace {

// Both bounds are inclusive. Component 1 uses ranges[2] and ranges[3]; a minimum above its maximum
// matches no value.
bool inRange(const CGFloat* ranges, size_t component, uint8_t value) {
    return ranges[2 * component] <= value && value <= ranges[2 * component + 1];
}

} // namespace

Ref<CGImage> CGImageCreateWithMaskingColors(CGImageRef image, const CGFloat* ranges) {
    if (!image || !ranges) {
        return nullptr;
    }
    const cg::Format f = cg::imageFormat(image);
    if (f.layout != cg::Layout::rgbx && f.layout != cg::Layout::grey) {
        return nullptr;
    }
    const size_t count = CGImageGetWidth(image) * CGImageGetHeight(image);
    const uint8_t* in = cg::imageBytes(image);
    auto out = std::make_shared<cg::Pixels>(count * 4);
    // Masked pixels are skipped in the loop, so this clear is what makes them transparent black.
    std::memset(out->data(), 0, out->size());
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = in + i * f.bytesPerPixel;
        // Grey reads just the first two range values, so a two-element array is enough. With 250
        // to 255 for each RGB component, 255, 252, 250 is masked and 255, 252, 249 is kept.
        const bool masked =
            f.layout == cg::Layout::grey
                ? inRange(ranges, 0, p[0])
                : inRange(ranges, 0, p[0]) && inRange(ranges, 1, p[1]) && inRange(ranges, 2, p[2]);
        if (!masked) {
            // Both accepted layouts load with alpha 0xFF, so kept pixels are opaque and their
            // colours need no premultiplying; grey is repeated into R, G and B.
            cg::storePixel(cg::Layout::rgba, out->data() + i * 4, cg::loadPixel(f.layout, p));
        }
    }
    return CGImageAccess::make(cg::formatOf(cg::Layout::rgba), CGImageGetWidth(image),
                               CGImageGetHeight(image), std::move(out));
}
