// CIContext's methods: copying an image's pixels out by bounds.
#include "CIContext.h"

#include "coregraphics/CGFormat.h"
#include "coregraphics/CGRaster.h"
#include "objc/Class.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// The largest side, in pixels, of the bounds rendered.
constexpr CGFloat kMaxRenderSide = 32768;

// Bounds that passed pixelBounds. The origin is signed because an extent may start left of or
// below zero; both sides are at least 1, which copyPixels and createCGImage count on.
struct PixelBounds {
    long long left, bottom;
    size_t width, height;
};

// The finite test comes first because floor of an infinity equals itself and would pass as whole.
bool whole(CGFloat v) {
    return std::isfinite(v) && std::floor(v) == v;
}

// The bounds as whole pixels, or nothing for bounds render refuses.
std::optional<PixelBounds> pixelBounds(CGRect r) {
    // Negative sizes are refused, not flipped. The limit of 2^40 on the origin keeps the casts
    // below, and the origin plus a column or row, well inside long long.
    if (!whole(r.origin.x) || !whole(r.origin.y) || !whole(r.size.width) || !whole(r.size.height) ||
        !(r.size.width >= 1) || !(r.size.height >= 1) || r.size.width > kMaxRenderSide ||
        r.size.height > kMaxRenderSide || std::fabs(r.origin.x) > CGFloat(1LL << 40) ||
        std::fabs(r.origin.y) > CGFloat(1LL << 40)) {
        return std::nullopt;
    }
    return PixelBounds{static_cast<long long>(r.origin.x), static_cast<long long>(r.origin.y),
                       static_cast<size_t>(r.size.width), static_cast<size_t>(r.size.height)};
}

// Bitmap row 0 is the top row of the bounds.
void copyPixels(CIImage* image, const PixelBounds& b, uint8_t* out, size_t rowBytes) {
    for (size_t row = 0; row < b.height; ++row) {
        // Flips the rows: with bottom 10 and height 4, row 0 reads y = 13 and row 3 reads y = 10.
        // The unsigned subtraction cannot wrap because row stays below the height.
        const long long y = b.bottom + static_cast<long long>(b.height - 1 - row);
        uint8_t* line = out + row * rowBytes;
        for (size_t column = 0; column < b.width; ++column) {
            const CIImage::Pixel px = image->pixelAt(b.left + static_cast<long long>(column), y);
            uint8_t* p = line + column * 4;
            p[0] = px.r;
            p[1] = px.g;
            p[2] = px.b;
            p[3] = px.a;
        }
    }
}

} // namespace

struct CIContextImp {
    static Ref<CIContext> contextWithOptions(objc_object* cls, SEL, NSDictionary* options) {
        Ref<CIContext> context = objc_new<CIContext>(static_cast<Class>(cls));
        context->options_ = options;
        return context;
    }

    static void render(CIContext*, SEL, CIImage* image, void* bitmap, ptrdiff_t rowBytes,
                       CGRect bounds, CIFormat format, CGColorSpaceRef) {
        const std::optional<PixelBounds> b = pixelBounds(bounds);
        // The sign is tested before the cast, since a negative rowBytes would turn into a huge
        // size_t and pass the width test.
        if (!image || !bitmap || format != kCIFormatRGBA8 || !b || rowBytes < 0 ||
            static_cast<size_t>(rowBytes) < b->width * 4) {
            return;
        }
        copyPixels(image, *b, static_cast<uint8_t*>(bitmap), static_cast<size_t>(rowBytes));
    }

    // The byte limit is tested by dividing, which cannot overflow, and the height is at least 1 by
    // then. At the full height of 16384 rows it leaves 16384 bytes a row, so 4096 pixels of width.
    static Ref<CGImage> createCGImage(CIContext*, SEL, CIImage* image, CGRect rect) {
        const std::optional<PixelBounds> b = pixelBounds(rect);
        // Within the sizes a Core Graphics bitmap holds, checked before
        // anything is allocated.
        if (!image || !b || b->width > cg::kMaxSide || b->height > cg::kMaxSide ||
            b->width * 4 > cg::kMaxBytes / b->height) {
            return nullptr;
        }
        // Rows are packed with no padding, so the row length given to copyPixels and to makeImage
        // must be the same width × 4.
        std::vector<uint8_t> bytes(b->width * b->height * 4);
        copyPixels(image, *b, bytes.data(), b->width * 4);
        return cg::makeImage(cg::formatOf(cg::Layout::rgba), b->width, b->height, bytes.data(),
                             b->width * 4);
    }
};

Class CIContext::class_() {
    // Built once, on the first call; later calls return the same class.
    static const Class cls =
        ClassBuilder<CIContext>("CIContext", NSObject::class_())
            .classMethod("contextWithOptions:", &CIContextImp::contextWithOptions)
            .method("render:toBitmap:rowBytes:bounds:format:colorSpace:", &CIContextImp::render)
            .method("createCGImage:fromRect:", &CIContextImp::createCGImage)
            .build();
    return cls;
}
