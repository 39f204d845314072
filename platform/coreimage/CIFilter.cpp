// CIFilter's methods and the two filters' pixel work.
#include "CIFilter.h"

#include "CIVector.h"
#include "coregraphics/CGFormat.h"
#include "objc/Class.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// The largest extent side the area average takes, in pixels, and the
// farthest from the origin an extent may start.
constexpr CGFloat kMaxAverageSide = CGFloat(1 << 24);
// Keeps the corners of an extent small enough to convert to long long. The side limit alone would
// not: a huge origin can swallow the size in rounding and leave a difference of 0.
constexpr CGFloat kMaxAverageOffset = CGFloat(1LL << 40);

// Ties the name a caller asks for to the kind that keysOf, setDefaults and outputImage branch on.
// Those three treat whatever is not areaAverage as the colour matrix, so a new entry here needs a
// branch in each.
struct FilterName {
    std::string_view name;
    CIFilter::Kind kind;
};
constexpr std::array kFilters{FilterName{"CIAreaAverage", CIFilter::Kind::areaAverage},
                              FilterName{"CIColorMatrix", CIFilter::Kind::colorMatrix}};

// The keys a filter stores itself. setValueForKey and valueForKey pass other keys on to the
// superclass.
std::vector<std::string_view> keysOf(CIFilter::Kind kind) {
    if (kind == CIFilter::Kind::areaAverage) {
        return {kCIInputImageKey, kCIInputExtentKey};
    }
    return {kCIInputImageKey,   kCIInputRVectorKey, kCIInputGVectorKey,
            kCIInputBVectorKey, kCIInputAVectorKey, kCIInputBiasVectorKey};
}

Ref<objc_object> vector(CGFloat x, CGFloat y, CGFloat z, CGFloat w) {
    return CIVector::vectorWithXYZW(x, y, z, w);
}

// Rounds to nearest, halves up, by adding half the count first: 5 over 2 gives (5 + 1) / 2 = 3.
// The count must not be zero, and a sum of at most 255 × count keeps the result within a byte.
uint8_t roundedDivision(uint64_t sum, uint64_t count) {
    return static_cast<uint8_t>((sum + count / 2) / count);
}

// Averages premultiplied pixels over the whole extent, counting what lies outside the input as
// transparent. An extent of two pixels with just one inside the input, of red 255, gives (255 + 1)
// / 2 = 128. The result is a single pixel placed at the extent's lower left corner.
Ref<CIImage> areaAverage(CIImage* input, CIVector* extentVector) {
    const CGFloat* e = extentVector->components();
    for (int i = 0; i < 4; ++i) {
        // Must precede the conversions to long long, which are undefined for NaN and infinities.
        if (!std::isfinite(e[i])) {
            return nullptr;
        }
    }
    const CGFloat left = std::floor(e[0]);
    const CGFloat bottom = std::floor(e[1]);
    // The extent grows outwards to whole pixels, and a partly covered pixel counts in full: x 0.5
    // with width 1 runs from 0 to 2, two pixels.
    const CGFloat right = std::ceil(e[0] + e[2]);
    const CGFloat top = std::ceil(e[1] + e[3]);
    if (!(e[2] > 0 && e[3] > 0) || right - left > kMaxAverageSide ||
        top - bottom > kMaxAverageSide || std::fabs(left) > kMaxAverageOffset ||
        std::fabs(bottom) > kMaxAverageOffset) {
        return nullptr;
    }
    const auto x0 = static_cast<long long>(left);
    const auto y0 = static_cast<long long>(bottom);
    const auto x1 = static_cast<long long>(right);
    const auto y1 = static_cast<long long>(top);
    // Only the part inside the input holds anything but zeros.
    const CGRect inputExtent = input->extent();
    const auto inLeft = static_cast<long long>(inputExtent.origin.x);
    const auto inBottom = static_cast<long long>(inputExtent.origin.y);
    // The overlap of extent and input. When they do not meet, from is not below to, the loops do
    // not run and the result is a transparent pixel, not nil.
    const long long fromX = std::max(x0, inLeft);
    const long long toX = std::min(x1, inLeft + static_cast<long long>(inputExtent.size.width));
    const long long fromY = std::max(y0, inBottom);
    const long long toY = std::min(y1, inBottom + static_cast<long long>(inputExtent.size.height));
    uint64_t r = 0, g = 0, b = 0, a = 0;
    for (long long y = fromY; y < toY; ++y) {
        for (long long x = fromX; x < toX; ++x) {
            const CIImage::Pixel px = input->pixelAt(x, y);
            r += px.r;
            g += px.g;
            b += px.b;
            a += px.a;
        }
    }
    // The count is of the extent, not of the overlap just summed. With sides up to 2^24 it reaches
    // at most 2^48, and sums of 255 a pixel stay below 2^56, so 64 bits suffice.
    const auto count = static_cast<uint64_t>((x1 - x0) * (y1 - y0));
    const uint8_t bytes[4] = {roundedDivision(r, count), roundedDivision(g, count),
                              roundedDivision(b, count), roundedDivision(a, count)};
    return CIImage::makeOutput(cg::makeImage(cg::formatOf(cg::Layout::rgba), 1, 1, bytes, 4),
                               {left, bottom});
}

// Clamps, then rounds to nearest: 0.5 becomes 127.5 and so 128.
uint8_t toByte(double unit) {
    return static_cast<uint8_t>(std::lround(std::clamp(unit, 0.0, 1.0) * 255.0));
}

// Each output component is its row's dot product with the input's straight RGBA, plus that
// component of the bias. Rows 0 to 3 make red, green, blue and alpha; row 4 is the bias. Size and
// origin stay those of the input.
Ref<CIImage> colorMatrix(CIImage* input, const std::array<CIVector*, 5>& rows) {
    CGImage* pixels = input->pixels();
    const size_t width = CGImageGetWidth(pixels);
    const size_t height = CGImageGetHeight(pixels);
    const cg::Format format = cg::imageFormat(pixels);
    const uint8_t* in = cg::imageBytes(pixels);
    const CGFloat* bias = rows[4]->components();
    std::vector<uint8_t> out(width * height * 4);
    // Pixels are addressed by one running index, as a single run without gaps between rows.
    for (size_t i = 0; i < width * height; ++i) {
        const cg::PremultipliedPixel px =
            cg::loadPixel(format.layout, in + i * format.bytesPerPixel);
        const double alpha = px.a / 255.0;
        // The matrix works on straight colour, so alpha is divided out: red 64 under alpha 128
        // becomes 0.5. Fully transparent pixels give zeros instead of dividing by zero, yet the
        // bias can still make them visible.
        const double unpremultiplied[4] = {px.a ? px.r / 255.0 / alpha : 0.0,
                                           px.a ? px.g / 255.0 / alpha : 0.0,
                                           px.a ? px.b / 255.0 / alpha : 0.0, alpha};
        double result[4];
        for (size_t c = 0; c < 4; ++c) {
            const CGFloat* row = rows[c]->components();
            double sum = bias[c];
            for (size_t k = 0; k < 4; ++k) {
                sum += row[k] * unpremultiplied[k];
            }
            // Clamped before alpha is multiplied back: red 1.5 with alpha 0.5 gives 1 × 0.5, byte
            // 128, where the unclamped product would give 191.
            result[c] = std::clamp(sum, 0.0, 1.0);
        }
        uint8_t* o = out.data() + i * 4;
        for (size_t c = 0; c < 3; ++c) {
            // Premultiplies by the new alpha, which is why all four results are computed first. No
            // colour byte can then exceed the alpha byte.
            o[c] = toByte(result[c] * result[3]);
        }
        o[3] = toByte(result[3]);
    }
    return CIImage::makeOutput(
        cg::makeImage(cg::formatOf(cg::Layout::rgba), width, height, out.data(), width * 4),
        input->extent().origin);
}

} // namespace

struct CIFilterImp {
    static Ref<CIFilter> filterWithName(objc_object* cls, SEL, NSString* name) {
        if (!name) {
            return nullptr;
        }
        // The match is exact, case included; an unknown name gives nil.
        const auto found = std::find_if(kFilters.begin(), kFilters.end(), [&](const FilterName& f) {
            return f.name == name->text();
        });
        if (found == kFilters.end()) {
            return nullptr;
        }
        Ref<CIFilter> filter = objc_new<CIFilter>(static_cast<Class>(cls));
        // The kind has to be set before setDefaults, which chooses the inputs by it.
        filter->kind_ = found->kind;
        filter->name_ = name;
        filter->setDefaults();
        return filter;
    }

    // Overwrites the vectors but leaves the input image as it is. The colour matrix starts as the
    // identity with no bias, so it leaves colours unchanged until a vector is set.
    static void setDefaults(CIFilter* self, SEL) {
        if (self->kind_ == CIFilter::Kind::areaAverage) {
            self->inputs_[std::string(kCIInputExtentKey)] = vector(0, 0, 640, 80);
            return;
        }
        self->inputs_[std::string(kCIInputRVectorKey)] = vector(1, 0, 0, 0);
        self->inputs_[std::string(kCIInputGVectorKey)] = vector(0, 1, 0, 0);
        self->inputs_[std::string(kCIInputBVectorKey)] = vector(0, 0, 1, 0);
        self->inputs_[std::string(kCIInputAVectorKey)] = vector(0, 0, 0, 1);
        self->inputs_[std::string(kCIInputBiasVectorKey)] = vector(0, 0, 0, 0);
    }

    static bool hasKey(CIFilter* self, NSString* key) {
        if (!key) {
            return false;
        }
        const std::vector<std::string_view> keys = keysOf(self->kind_);
        return std::find(keys.begin(), keys.end(), key->text()) != keys.end();
    }

    // A nil value removes the input and does not bring its default back; outputImage then returns
    // nil until the key is set again or setDefaults is called. The value's type is not checked
    // here, but cast when input reads it.
    static void setValueForKey(CIFilter* self, SEL sel, objc_object* value, NSString* key) {
        if (!hasKey(self, key)) {
            sendSuper<void>(CIFilter::class_(), self, sel, value, key);
            return;
        }
        if (value) {
            self->inputs_[key->text()] = Ref<objc_object>(value);
        } else {
            self->inputs_.erase(key->text());
        }
    }

    static Ref<objc_object> valueForKey(CIFilter* self, SEL sel, NSString* key) {
        if (!hasKey(self, key)) {
            return sendSuper<Ref<objc_object>>(CIFilter::class_(), self, sel, key);
        }
        const auto found = self->inputs_.find(key->text());
        // A key of this filter without a value, such as the image before it is set, reads as nil
        // and does not go to the superclass.
        return found == self->inputs_.end() ? nullptr : found->second;
    }

    // Returns a borrowed pointer: the reference is held by inputs_, so it lasts only while that
    // entry stays in place.
    template <class T>
    static T* input(CIFilter* self, std::string_view key) {
        const auto found = self->inputs_.find(key);
        return found == self->inputs_.end() ? nullptr : objc_cast<T>(found->second.get());
    }

    // Computes the result afresh on each call from the inputs as they stand; nothing is cached.
    static Ref<CIImage> outputImage(CIFilter* self, SEL) {
        CIImage* image = input<CIImage>(self, kCIInputImageKey);
        if (!image) {
            return nullptr;
        }
        if (self->kind_ == CIFilter::Kind::areaAverage) {
            CIVector* extent = input<CIVector>(self, kCIInputExtentKey);
            return extent ? areaAverage(image, extent) : nullptr;
        }
        // The order is what colorMatrix indexes by: red, green, blue, alpha, then bias.
        const std::array<CIVector*, 5> rows{
            input<CIVector>(self, kCIInputRVectorKey), input<CIVector>(self, kCIInputGVectorKey),
            input<CIVector>(self, kCIInputBVectorKey), input<CIVector>(self, kCIInputAVectorKey),
            input<CIVector>(self, kCIInputBiasVectorKey)};
        // One absent vector is enough to refuse, since colorMatrix dereferences all five
        // unchecked.
        if (std::find(rows.begin(), rows.end(), nullptr) != rows.end()) {
            return nullptr;
        }
        return colorMatrix(image, rows);
    }

    static Ref<NSString> name(CIFilter* self, SEL) { return self->name_; }
};

Class CIFilter::class_() {
    static const Class cls = ClassBuilder<CIFilter>("CIFilter", NSObject::class_())
                                 .classMethod("filterWithName:", &CIFilterImp::filterWithName)
                                 .method("setDefaults", &CIFilterImp::setDefaults)
                                 .method("setValue:forKey:", &CIFilterImp::setValueForKey)
                                 .method("valueForKey:", &CIFilterImp::valueForKey)
                                 .method("outputImage", &CIFilterImp::outputImage)
                                 .method("name", &CIFilterImp::name)
                                 .build();
    return cls;
}
