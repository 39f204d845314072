// UIColor(Larkspan)'s colour analysis: main colours by a neighbourhood count
// and a greedy merge, the one-pixel average, and the per-pixel light and
// white tests.
#include "BitmapLimits.h"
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
    if (!tweakutils::fitsBitmap(width, height)) {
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

// The values one channel contributes for a sample value v: max(0, v + j)
// for j = -r ... r, as at most two weighted intervals: [max(0, v - r), v + r]
// once, and 0 another r - v times when the list is clamped there.
struct Interval {
    int lo, hi;
    uint32_t weight;
};

template <int r>
int channelIntervals(int v, Interval (&out)[2]) {
    out[0] = {std::max(0, v - r), v + r, 1};
    if (v < r) {
        out[1] = {0, 0, uint32_t(r - v)};
        return 2;
    }
    return 1;
}

// The kept triples of a sample of `pixels` R G B A pixels, most frequent
// first, for spread r and merge distance t.
//
// Each pixel counts every green and blue value of its lists with each of
// the first three red values: for one red value, the product of two lists
// of consecutive values, that is a few weighted rectangles of the
// green-blue plane. So rather than 3 × (2r + 1)² increments per pixel, the
// red values are taken one at a time: each pixel reaching that red value
// adds four corners per rectangle to a difference plane, and one suffix sum
// over the plane, highest green and blue first, gives every count of that
// red value in the order the triples are then walked.
template <int r, int t>
std::vector<Kept> keptTriples(const uint8_t* sample, size_t pixels) {
    constexpr int side = 256 + r;   // each channel runs over 0 ... 255 + r
    constexpr int plane = side + 1; // a difference plane has one row and column more

    // The pixels reaching each red value, three per pixel, grouped by red
    // value by a counting sort.
    std::vector<uint32_t> firstOfRed(side + 1);
    for (size_t i = 0; i < pixels; ++i) {
        for (int ri = 0; ri < 3; ++ri) {
            ++firstOfRed[std::max(0, sample[i * 4] - r + ri) + 1];
        }
    }
    for (int v = 0; v < side; ++v) {
        firstOfRed[v + 1] += firstOfRed[v];
    }
    std::vector<uint32_t> byRed(pixels * 3);
    {
        std::vector<uint32_t> next(firstOfRed.begin(), firstOfRed.end() - 1);
        for (size_t i = 0; i < pixels; ++i) {
            for (int ri = 0; ri < 3; ++ri) {
                byRed[next[std::max(0, sample[i * 4] - r + ri)]++] = uint32_t(i);
            }
        }
    }

    // The difference plane, indexed [green + 1][blue + 1]: a rectangle of
    // weight w over [g0, g1] × [b0, b1] adds w at (g1, b1) and (g0 - 1,
    // b0 - 1) and takes it away at (g1, b0 - 1) and (g0 - 1, b1); the count
    // of (g, b) is the sum of every entry at or above both. Each red value's
    // pass leaves the plane cleared again.
    std::vector<int32_t> diff(size_t(plane) * plane);
    std::vector<int32_t> above(plane); // per column, the sum over the rows passed
    struct Distinct {
        uint16_t rgb[3];
        uint32_t count;
    };
    std::vector<Distinct> distinct;
    uint32_t maxCount = 0;
    for (int red = side; red-- > 0;) {
        const uint32_t first = firstOfRed[size_t(red)], last = firstOfRed[size_t(red) + 1];
        if (first == last) {
            continue;
        }
        int top = plane, bottom = 0, left = plane, right = 0; // the plane's rows and columns used
        for (uint32_t k = first; k < last; ++k) {
            const uint8_t* px = sample + size_t(byRed[k]) * 4;
            Interval greens[2], blues[2];
            const int ng = channelIntervals<r>(px[1], greens);
            const int nb = channelIntervals<r>(px[2], blues);
            for (int a = 0; a < ng; ++a) {
                int32_t* low = diff.data() + size_t(greens[a].lo) * plane;
                int32_t* high = diff.data() + size_t(greens[a].hi + 1) * plane;
                for (int b = 0; b < nb; ++b) {
                    const auto w = int32_t(greens[a].weight * blues[b].weight);
                    high[blues[b].hi + 1] += w;
                    high[blues[b].lo] -= w;
                    low[blues[b].hi + 1] -= w;
                    low[blues[b].lo] += w;
                }
            }
            top = std::min(top, greens[0].lo);
            bottom = std::max(bottom, greens[0].hi + 1);
            left = std::min(left, blues[0].lo);
            right = std::max(right, blues[0].hi + 1);
        }
        std::fill(above.begin() + left, above.begin() + right + 1, 0);
        for (int g = bottom; g >= top; --g) {
            int32_t* row = diff.data() + size_t(g) * plane;
            int32_t along = 0;
            for (int b = right; b >= left; --b) {
                along += row[b];
                row[b] = 0;
                above[size_t(b)] += along;
                if (const int32_t n = above[size_t(b)]; n != 0 && g > 0 && b > 0) {
                    distinct.push_back(
                        {{uint16_t(red), uint16_t(g - 1), uint16_t(b - 1)}, uint32_t(n)});
                    maxCount = std::max(maxCount, uint32_t(n));
                }
            }
        }
    }

    // Sorted by count, highest first, by a stable counting sort: equal
    // counts keep the highest triple first, the order they were found in.
    // ofCount becomes the position of each count's first triple.
    std::vector<uint32_t> ofCount(size_t(maxCount) + 1);
    for (const Distinct& d : distinct) {
        ++ofCount[d.count];
    }
    size_t position = 0;
    for (size_t n = ofCount.size(); n-- > 0;) {
        const size_t here = ofCount[n];
        ofCount[n] = static_cast<uint32_t>(position);
        position += here;
    }
    std::vector<Distinct> order(distinct.size());
    for (const Distinct& d : distinct) {
        order[ofCount[d.count]++] = d;
    }

    // The greedy merge. Space is cut into cubes of t values a side; a kept
    // triple is listed in its own cube and the 26 around it, so that any
    // triple within t of it (which lies at most one cube away on each
    // channel) finds it in its own cube's list.
    constexpr int cellSide = side / t + 1;
    std::vector<std::vector<uint32_t>> cells(size_t(cellSide) * cellSide * cellSide);
    std::vector<Kept> kept;
    for (const Distinct& d : order) {
        const int triple[3] = {d.rgb[0], d.rgb[1], d.rgb[2]};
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
        kept.push_back({{triple[0], triple[1], triple[2]}, d.count});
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
