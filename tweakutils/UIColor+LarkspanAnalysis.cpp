// UIColor(Larkspan)'s colour analysis: main colours by a neighbourhood count
// and a greedy merge, the one-pixel average, and the per-pixel light and
// white tests.
#include "UIColor+Larkspan.h"
#include "coregraphics/CGContext.h"
#include "foundation/NSLog.h"
#include "foundation/NSNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr CGBitmapInfo kRGBA = kCGImageAlphaPremultipliedLast | kCGBitmapByteOrder32Big;

struct FreeBuffer {
    void operator()(uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t, FreeBuffer>;

// A cleared width × height R G B A buffer with the image's CGImage drawn
// into (0, 0, width, height) of it; nil when it cannot be allocated or no
// bitmap can be made on it.
Buffer drawnPixels(CGImageRef image, size_t width, size_t height, CGColorSpaceRef space,
                   bool copyBlend) {
    if (width == 0 || height == 0 || width > SIZE_MAX / 4 / height) {
        return nullptr;
    }
    Buffer pixels(static_cast<uint8_t*>(std::calloc(width * height, 4)));
    if (!pixels) {
        return nullptr;
    }
    Ref<CGContext> ctx =
        CGBitmapContextCreate(pixels.get(), width, height, 8, width * 4, space, kRGBA);
    if (!ctx) {
        return nullptr;
    }
    if (copyBlend) {
        CGContextSetBlendMode(ctx, kCGBlendModeCopy);
    }
    if (image) {
        CGContextDrawImage(
            ctx, CGRectMake(0, 0, static_cast<CGFloat>(width), static_cast<CGFloat>(height)),
            image);
    }
    return pixels;
}

// The bitmap the light and white tests walk: the image at its pixel size in
// its own colour space, or in device RGB where that space cannot back it.
// `pixels` answers how many pixels it holds; nil with a count above 0 means
// no bitmap could be made.
Buffer ownSpacePixels(UIImage* image, size_t& pixels) {
    Ref<CGImage> cg = image ? image->CGImage() : nullptr;
    const size_t width = CGImageGetWidth(cg);
    const size_t height = CGImageGetHeight(cg);
    pixels = width * height;
    if (pixels == 0) {
        return nullptr;
    }
    CGColorSpaceRef own = CGImageGetColorSpace(cg);
    if (own) {
        if (Buffer drawn = drawnPixels(cg, width, height, own, true)) {
            return drawn;
        }
    }
    Ref<CGColorSpace> rgb = CGColorSpaceCreateDeviceRGB();
    return drawnPixels(cg, width, height, rgb, true);
}

struct Kept {
    int rgb[3];
    uint32_t count;
};

// The kept triples of a sample of `pixels` R G B A pixels, most frequent
// first, for spread r and merge distance t; empty when the counters cannot
// be allocated.
template <int r, int t>
std::vector<Kept> keptTriples(const uint8_t* sample, size_t pixels) {
    // Counters of every triple a sample can form: each channel runs over
    // 0 ... 255 + r, so a flat array indexed by (R × side + G) × side + B,
    // which orders indices as the triples themselves.
    constexpr uint32_t side = 256 + r;
    constexpr int span = 2 * r + 1;
    const size_t entries = size_t(side) * side * side;
    // Allocated cleared by the C allocator, so that pages no triple reaches
    // are never written.
    std::unique_ptr<uint32_t, decltype(&std::free)> counts(
        static_cast<uint32_t*>(std::calloc(entries, sizeof(uint32_t))), &std::free);
    if (!counts) {
        return {};
    }
    // Which lines of blue counters (one per red and green) were reached,
    // so that only those are read back.
    std::vector<uint8_t> reached(size_t(side) * side);
    const uint8_t* px = sample;
    int lists[3][span];
    for (size_t i = 0; i < pixels; ++i, px += 4) {
        for (int c = 0; c < 3; ++c) {
            for (int j = -r; j <= r; ++j) {
                lists[c][j + r] = std::max(0, px[c] + j);
            }
        }
        // The odometer: blue fastest, wrapping into green, green wrapping
        // into red, red never wrapping, for (2r + 1)² × 3 triples: every
        // green and blue combination with the first three red values.
        for (int ri = 0; ri < 3; ++ri) {
            for (int gi = 0; gi < span; ++gi) {
                const uint32_t lineIndex = uint32_t(lists[0][ri]) * side + uint32_t(lists[1][gi]);
                reached[lineIndex] = 1;
                uint32_t* line = counts.get() + size_t(lineIndex) * side;
                for (int bi = 0; bi < span; ++bi) {
                    ++line[lists[2][bi]];
                }
            }
        }
    }

    // The distinct triples, highest first, with a histogram of their counts.
    std::vector<uint32_t> distinct;
    std::vector<uint32_t> ofCount(64);
    for (size_t line = reached.size(); line-- > 0;) {
        if (!reached[line]) {
            continue;
        }
        const uint32_t* blues = counts.get() + line * side;
        for (uint32_t b = side; b-- > 0;) {
            if (const uint32_t n = blues[b]) {
                distinct.push_back(static_cast<uint32_t>(line * side + b));
                if (n >= ofCount.size()) {
                    ofCount.resize(size_t(n) * 2);
                }
                ++ofCount[n];
            }
        }
    }
    // Sorted by count, highest first, by a stable counting sort: equal
    // counts keep the highest triple first. ofCount becomes the position
    // of each count's first triple.
    size_t position = 0;
    for (size_t n = ofCount.size(); n-- > 0;) {
        const size_t here = ofCount[n];
        ofCount[n] = static_cast<uint32_t>(position);
        position += here;
    }
    std::vector<uint32_t> order(distinct.size());
    for (uint32_t index : distinct) {
        order[ofCount[counts.get()[index]]++] = index;
    }

    // The greedy merge. Space is cut into cubes of t values a side; a kept
    // triple is listed in its own cube and the 26 around it, so that any
    // triple within t of it (which lies at most one cube away on each
    // channel) finds it in its own cube's list.
    constexpr int cellSide = static_cast<int>(side) / t + 1;
    std::vector<std::vector<uint32_t>> cells(size_t(cellSide) * cellSide * cellSide);
    std::vector<Kept> kept;
    for (uint32_t index : order) {
        const int triple[3] = {int(index / side / side), int(index / side % side),
                               int(index % side)};
        const int cell[3] = {triple[0] / t, triple[1] / t, triple[2] / t};
        const auto near = [&](uint32_t k) {
            const Kept& other = kept[k];
            return std::abs(other.rgb[0] - triple[0]) <= t &&
                   std::abs(other.rgb[1] - triple[1]) <= t &&
                   std::abs(other.rgb[2] - triple[2]) <= t;
        };
        const std::vector<uint32_t>& candidates =
            cells[(size_t(cell[0]) * cellSide + cell[1]) * cellSide + cell[2]];
        if (std::any_of(candidates.begin(), candidates.end(), near)) {
            continue;
        }
        const auto number = static_cast<uint32_t>(kept.size());
        for (int a = std::max(0, cell[0] - 1); a <= std::min(cellSide - 1, cell[0] + 1); ++a) {
            for (int b = std::max(0, cell[1] - 1); b <= std::min(cellSide - 1, cell[1] + 1); ++b) {
                for (int c = std::max(0, cell[2] - 1); c <= std::min(cellSide - 1, cell[2] + 1);
                     ++c) {
                    cells[(size_t(a) * cellSide + b) * cellSide + c].push_back(number);
                }
            }
        }
        const uint32_t count = counts.get()[index];
        kept.push_back({{triple[0], triple[1], triple[2]}, count});
    }

    return kept;
}

// The detail levels: sample grid d × d, spread r, merge distance t.
struct DetailLevel {
    int side; // d
    std::vector<Kept> (*keptTriples)(const uint8_t* sample, size_t pixels);
};

DetailLevel detailLevel(int32_t detail) {
    switch (detail) {
    case 0:
        return {4, &keptTriples<1, 100>};
    case 2:
        return {100, &keptTriples<10, 20>};
    default:
        return {10, &keptTriples<2, 60>};
    }
}

} // namespace

Ref<NSMutableDictionary> mainColoursInImage(UIImage* image, int32_t detail) {
    const DetailLevel level = detailLevel(detail);
    const auto d = static_cast<size_t>(level.side);

    // The sample: a d × d bitmap in device RGB. It is small and fixed, so it
    // is always made; an image without a CGImage leaves it cleared.
    Ref<CGColorSpace> rgb = CGColorSpaceCreateDeviceRGB();
    Buffer sample = drawnPixels(image ? image->CGImage().get() : nullptr, d, d, rgb, false);
    if (!sample) {
        sample.reset(static_cast<uint8_t*>(std::calloc(d * d, 4)));
        if (!sample) {
            return NSMutableDictionary::dictionary();
        }
    }

    const std::vector<Kept> kept = level.keptTriples(sample.get(), d * d);
    uint64_t total = 0;
    for (const Kept& k : kept) {
        total += k.count;
    }

    Ref<NSMutableDictionary> result = NSMutableDictionary::dictionary();
    for (const Kept& k : kept) {
        const float red = float(k.rgb[0]) / 255.0f;
        const float green = float(k.rgb[1]) / 255.0f;
        const float blue = float(k.rgb[2]) / 255.0f;
        const float share = float(k.count) / float(total);
        result->setObject(NSNumber::numberWithDouble(share),
                          UIColor::colorWithRed(red, green, blue, 1.0));
    }
    return result;
}

Ref<UIColor> averageColorForImage(UIImage* image) {
    uint8_t pixel[4] = {0, 0, 0, 0};
    Ref<CGColorSpace> rgb = CGColorSpaceCreateDeviceRGB();
    {
        Ref<CGContext> ctx = CGBitmapContextCreate(pixel, 1, 1, 8, 4, rgb, kRGBA);
        Ref<CGImage> cg = image ? image->CGImage() : nullptr;
        if (ctx && cg) {
            CGContextDrawImage(ctx, CGRectMake(0, 0, 1, 1), cg);
        }
    }
    if (pixel[3] > 0) {
        const double alpha = pixel[3] / 255.0;
        const double m = alpha / 255.0;
        return UIColor::colorWithRed(pixel[0] * m, pixel[1] * m, pixel[2] * m, alpha);
    }
    return UIColor::colorWithRed(pixel[0] / 255.0, pixel[1] / 255.0, pixel[2] / 255.0, 0);
}

namespace {

// Whether `test` holds for every pixel (R G B A bytes) of the image's
// bitmap in its own space, in buffer order up to the first that fails. No
// pixels: true; an image of pixels no bitmap can be made for: false.
template <class Test>
bool everyPixel(UIImage* image, Test test) {
    size_t count = 0;
    Buffer pixels = ownSpacePixels(image, count);
    if (count == 0) {
        return true;
    }
    if (!pixels) {
        return false;
    }
    const uint8_t* px = pixels.get();
    for (size_t i = 0; i < count; ++i, px += 4) {
        if (!test(px)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool imageIsLightColor(UIImage* image) {
    return everyPixel(image, [image](const uint8_t* px) {
        const float red = px[0] / 255.0f;
        const float green = px[1] / 255.0f;
        const float blue = px[2] / 255.0f;
        const float alpha = px[3] / 255.0f;
        Ref<NSString> hex = stringWithFormat("#%02lX%02lX%02lX%02lX", std::lround(red * 255),
                                             std::lround(green * 255), std::lround(blue * 255),
                                             std::lround(alpha * 255));
        NSLog("%@ red: %f green: %f, blue:%f alpha: %f HEX:%@", image, red, green, blue, alpha,
              hex);
        return isLightColor(UIColor::colorWithRed(red, green, blue, alpha));
    });
}

bool imageIsAllWhite(UIImage* image) {
    return everyPixel(image, [](const uint8_t* px) {
        return px[0] == 255 && px[1] == 255 && px[2] == 255 && px[3] == 255;
    });
}
