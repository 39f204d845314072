// UIColor(Larkspan)'s colour analysis against counts and bytes worked out by
// hand on images small enough to write down.
#include "../support/CaseNames.h"
#include "../support/NSLogCapture.h"
#include "../uikit/ImageFixtures.h"
#include "foundation/NSNumber.h"
#include "tweakutils/UIColor+Larkspan.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using namespace uitest;
using testsupport::caseName;
using testsupport::NSLogCapture;
using testsupport::PrintTo;

struct Share {
    CGFloat red, green, blue, alpha;
    double share;
};

// Largest share first, then reddest, greenest and bluest first.
bool largestFirst(const Share& a, const Share& b) {
    return std::tie(b.share, b.red, b.green, b.blue) < std::tie(a.share, a.red, a.green, a.blue);
}

// The result's entries, in the order above.
std::vector<Share> sharesOf(NSMutableDictionary* result) {
    std::vector<Share> shares;
    Ref<NSArray> keys = result->allKeys();
    for (unsigned long i = 0; i < keys->count(); ++i) {
        Ref<UIColor> colour = Ref<UIColor>(static_cast<UIColor*>(keys->objectAtIndex(i).get()));
        Share s{};
        EXPECT_TRUE(colour->getRed(&s.red, &s.green, &s.blue, &s.alpha));
        Ref<NSNumber> value(static_cast<NSNumber*>(result->objectForKey(colour).get()));
        s.share = value->doubleValue();
        shares.push_back(s);
    }
    std::sort(shares.begin(), shares.end(), largestFirst);
    return shares;
}

// A width × height image of one pixel value.
Ref<UIImage> uniform(const Bytes& pixel, size_t width, size_t height) {
    return imageOf(Grid(height, std::vector<Bytes>(width, pixel)), 1);
}

// A channel value as the result's keys hold it: byte / 255 in single
// precision.
CGFloat component(int value) {
    return static_cast<CGFloat>(static_cast<float>(value) / 255.0f);
}

struct SingleColourCase {
    const char* name;
    Bytes pixel; // nil image when empty
    int32_t detail;
    int red, green, blue; // the one triple kept
};

// Uniform images keep one triple. Its red is the highest of the first three
// values of the red list (v - r + 2), green and blue the highest of their
// whole lists (v + r): among equal counts the highest triple wins. Black
// counts (0, 0, 0) most often, since the list repeats 0.
const SingleColourCase kSingleColours[] = {
    {"MissingAtDetail0", {}, 0, 0, 0, 0},
    {"MissingAtDetail1", {}, 1, 0, 0, 0},
    {"MissingAtDetail2", {}, 2, 0, 0, 0},
    {"BlackAtDetail0", kBlack, 0, 0, 0, 0},
    {"BlackAtDetail1", kBlack, 1, 0, 0, 0},
    {"BlackAtDetail2", kBlack, 2, 0, 0, 0},
    {"WhiteAtDetail0", kWhite, 0, 256, 256, 256},
    {"GreyAtDetail0", kGrey, 0, 129, 129, 129},
    {"GreyAtDetail1", kGrey, 1, 128, 130, 130},
    {"GreyAtDetail2", kGrey, 2, 120, 138, 138},
    {"GreyAtAnyOtherDetail", kGrey, -7, 128, 130, 130},
};

class MainColoursOfOneColour : public testing::TestWithParam<SingleColourCase> {};

TEST_P(MainColoursOfOneColour, KeepOneTripleWithTheWholeShare) {
    const SingleColourCase& c = GetParam();
    Ref<UIImage> image = c.pixel.empty() ? nullptr : uniform(c.pixel, 7, 5);
    Ref<NSMutableDictionary> result = mainColoursInImage(image, c.detail);
    ASSERT_TRUE(result);
    const std::vector<Share> shares = sharesOf(result);
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].red, component(c.red));
    EXPECT_EQ(shares[0].green, component(c.green));
    EXPECT_EQ(shares[0].blue, component(c.blue));
    EXPECT_EQ(shares[0].alpha, 1.0);
    EXPECT_EQ(shares[0].share, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Table, MainColoursOfOneColour, testing::ValuesIn(kSingleColours),
                         caseName<SingleColourCase>);

TEST(MainColours, WhiteAtDetail0HasComponentsAboveOne) {
    const std::vector<Share> shares = sharesOf(mainColoursInImage(uniform(kWhite, 4, 4), 0));
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].red, static_cast<CGFloat>(256.0f / 255.0f));
    EXPECT_GT(shares[0].red, 1.0);
}

// Left half red, right half blue, on the 10 × 10 sample itself. A red
// sample forms (253...255, 0...2, 0...2) and counts (255, 0, 0) 9 times; a
// blue one has the red list 0, 0, 0, 1, 2 and counts (0, 0, 253...257) 9
// times each. Of the tied triples (255, 0, 0) and (0, 0, 257) are kept.
TEST(MainColours, RedAndBlueHalvesGiveHalfEach) {
    Grid grid(10, std::vector<Bytes>(10, kBlue));
    for (auto& row : grid) {
        std::fill(row.begin(), row.begin() + 5, kRed);
    }
    const std::vector<Share> shares = sharesOf(mainColoursInImage(imageOf(grid, 1), 1));
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0].share, 0.5);
    EXPECT_EQ(shares[1].share, 0.5);
    EXPECT_EQ(shares[0].red, component(255));
    EXPECT_EQ(shares[0].green, 0.0);
    EXPECT_EQ(shares[0].blue, 0.0);
    EXPECT_EQ(shares[1].red, 0.0);
    EXPECT_EQ(shares[1].green, 0.0);
    EXPECT_EQ(shares[1].blue, component(257));
    EXPECT_LE(shares[1].blue * 255 - 255, 2.0);
}

// Equal counts are walked highest triple first, whatever the pixel order:
// grey 100 and grey 160 on eight pixels each tie all 54 triples at 8, so
// (161, 161, 161) comes first and absorbs the rest, with either grey on
// top.
TEST(MainColours, EqualCountsKeepTheHighestTriple) {
    const Bytes dark{100, 100, 100, 255};
    const Bytes light{160, 160, 160, 255};
    for (bool darkOnTop : {true, false}) {
        Grid grid(4, std::vector<Bytes>(4, darkOnTop ? light : dark));
        std::fill(grid[0].begin(), grid[0].end(), darkOnTop ? dark : light);
        std::fill(grid[1].begin(), grid[1].end(), darkOnTop ? dark : light);
        const std::vector<Share> shares = sharesOf(mainColoursInImage(imageOf(grid, 1), 0));
        ASSERT_EQ(shares.size(), 1u) << darkOnTop;
        EXPECT_EQ(shares[0].red, component(161)) << darkOnTop;
        EXPECT_EQ(shares[0].share, 1.0) << darkOnTop;
    }
}

// The merge distance is inclusive: at detail 0 (t = 100) grey 50 on twelve
// pixels keeps (51, 51, 51) first, and the 150 grey's most frequent highest
// triple (151, 151, 151) lies exactly 100 away, so it merges; one more
// level apart it is kept with its own share, 9 of 12 × 1 + 4 × 1.
struct MergeBoundCase {
    const char* name;
    uint8_t second;
    size_t colours;
};

const MergeBoundCase kMergeBounds[] = {
    {"ExactlyTApartMerges", 150, 1},
    {"OneMoreIsKept", 151, 2},
};

class MainColoursMergeBound : public testing::TestWithParam<MergeBoundCase> {};

TEST_P(MainColoursMergeBound, WithinTOnEveryChannelIsIncluded) {
    const MergeBoundCase& c = GetParam();
    Grid grid(4, std::vector<Bytes>(4, Bytes{50, 50, 50, 255}));
    std::fill(grid[3].begin(), grid[3].end(), Bytes{c.second, c.second, c.second, 255});
    const std::vector<Share> shares = sharesOf(mainColoursInImage(imageOf(grid, 1), 0));
    ASSERT_EQ(shares.size(), c.colours);
    EXPECT_EQ(shares[0].red, component(51));
    if (c.colours == 2) {
        EXPECT_EQ(shares[1].red, component(c.second + 1));
        EXPECT_EQ(shares[0].share, static_cast<double>(12.0f / 16.0f));
        EXPECT_EQ(shares[1].share, static_cast<double>(4.0f / 16.0f));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MainColoursMergeBound, testing::ValuesIn(kMergeBounds),
                         caseName<MergeBoundCase>);

// The analysis done the plain way, step by step, on a sample of d × d
// R G B A pixels: the lists, the odometer over every pixel, a count per
// triple, a stable sort of the triples found (highest triple first among
// equal counts), the merge against every triple kept so far, and the
// single-precision shares.
std::vector<Share> plainMainColours(const Grid& sample, int r, int t) {
    const int side = 256 + r;
    std::vector<uint32_t> counts(size_t(side) * side * side);
    const auto at = [side](int red, int green, int blue) {
        return (size_t(red) * side + size_t(green)) * side + size_t(blue);
    };
    for (const auto& row : sample) {
        for (const Bytes& px : row) {
            std::vector<int> lists[3];
            for (int c = 0; c < 3; ++c) {
                for (int j = -r; j <= r; ++j) {
                    lists[c].push_back(std::max(0, px[c] + j));
                }
            }
            int ri = 0, gi = 0, bi = 0;
            for (int n = 0; n < (2 * r + 1) * (2 * r + 1) * 3; ++n) {
                ++counts[at(lists[0][ri], lists[1][gi], lists[2][bi])];
                if (++bi == 2 * r + 1) {
                    bi = 0;
                    if (++gi == 2 * r + 1) {
                        gi = 0;
                        ++ri;
                    }
                }
            }
        }
    }
    struct Found {
        int rgb[3];
        uint32_t count;
    };
    std::vector<Found> found;
    for (int red = side - 1; red >= 0; --red) {
        for (int green = side - 1; green >= 0; --green) {
            for (int blue = side - 1; blue >= 0; --blue) {
                if (const uint32_t n = counts[at(red, green, blue)]) {
                    found.push_back({{red, green, blue}, n});
                }
            }
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.count > b.count; });
    std::vector<Found> kept;
    for (const Found& f : found) {
        const bool near = std::any_of(kept.begin(), kept.end(), [&](const Found& k) {
            return std::abs(k.rgb[0] - f.rgb[0]) <= t && std::abs(k.rgb[1] - f.rgb[1]) <= t &&
                   std::abs(k.rgb[2] - f.rgb[2]) <= t;
        });
        if (!near) {
            kept.push_back(f);
        }
    }
    uint64_t total = 0;
    for (const Found& k : kept) {
        total += k.count;
    }
    std::vector<Share> shares;
    for (const Found& k : kept) {
        shares.push_back({component(k.rgb[0]), component(k.rgb[1]), component(k.rgb[2]), 1.0,
                          static_cast<double>(float(k.count) / float(total))});
    }
    std::sort(shares.begin(), shares.end(), largestFirst);
    return shares;
}

struct PlainCase {
    const char* name;
    int32_t detail;
    int side, r, t;
    uint32_t seed;
    bool ends; // channel values only near 0 and near 255
};

// Noise of fixed seeds on the sample itself (an image of d × d pixels draws
// unchanged), with values near 0, where the lists repeat 0, and near 255,
// where they run above it.
const PlainCase kPlainCases[] = {
    {"Detail0Noise", 0, 4, 1, 100, 7, false},  {"Detail0Ends", 0, 4, 1, 100, 8, true},
    {"Detail1Noise", 1, 10, 2, 60, 9, false},  {"Detail1Ends", 1, 10, 2, 60, 10, true},
    {"Detail2Ends", 2, 100, 10, 20, 11, true},
};

class MainColoursAgainstThePlainSteps : public testing::TestWithParam<PlainCase> {};

TEST_P(MainColoursAgainstThePlainSteps, GiveTheSameColoursAndShares) {
    const PlainCase& c = GetParam();
    uint32_t state = c.seed;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    Grid grid(size_t(c.side), std::vector<Bytes>(size_t(c.side)));
    for (auto& row : grid) {
        for (Bytes& px : row) {
            for (int ch = 0; ch < 3; ++ch) {
                const uint32_t v = next();
                px.push_back(c.ends ? uint8_t(v % 2 ? 255 - v / 2 % 30 : v / 2 % 30)
                                    : uint8_t(v % 256));
            }
            px.push_back(255);
        }
    }
    const std::vector<Share> expected = plainMainColours(grid, c.r, c.t);
    const std::vector<Share> shares = sharesOf(mainColoursInImage(imageOf(grid, 1), c.detail));
    ASSERT_EQ(shares.size(), expected.size());
    ASSERT_GT(expected.size(), 1u);
    for (size_t i = 0; i < shares.size(); ++i) {
        EXPECT_EQ(shares[i].red, expected[i].red) << i;
        EXPECT_EQ(shares[i].green, expected[i].green) << i;
        EXPECT_EQ(shares[i].blue, expected[i].blue) << i;
        EXPECT_EQ(shares[i].share, expected[i].share) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MainColoursAgainstThePlainSteps, testing::ValuesIn(kPlainCases),
                         caseName<PlainCase>);

void expectColour(UIColor* colour, double red, double green, double blue, double alpha) {
    ASSERT_TRUE(colour);
    CGFloat r = -1, g = -1, b = -1, a = -1;
    ASSERT_TRUE(colour->getRed(&r, &g, &b, &a));
    EXPECT_DOUBLE_EQ(r, red);
    EXPECT_DOUBLE_EQ(g, green);
    EXPECT_DOUBLE_EQ(b, blue);
    EXPECT_DOUBLE_EQ(a, alpha);
}

TEST(AverageColorForImage, OpaqueGreyIsItsByteOver255) {
    expectColour(averageColorForImage(uniform(kGrey, 3, 3)), 128 / 255.0, 128 / 255.0, 128 / 255.0,
                 1.0);
}

// Premultiplied bytes (100, 50, 0) at alpha 128 are multiplied by alpha once
// more: 100 × (128 / 255) / 255.
TEST(AverageColorForImage, HalfTransparentIsMultipliedByAlphaTwice) {
    const double alpha = 128 / 255.0;
    expectColour(averageColorForImage(uniform({100, 50, 0, 128}, 1, 1)), 100 * (alpha / 255),
                 50 * (alpha / 255), 0, alpha);
}

TEST(AverageColorForImage, TransparentAndMissingAreClear) {
    expectColour(averageColorForImage(uniform(kNone, 2, 2)), 0, 0, 0, 0);
    expectColour(averageColorForImage(nullptr), 0, 0, 0, 0);
}

struct PixelTestCase {
    const char* name;
    Grid grid; // nil image when empty
    bool light;
    bool white;
};

const PixelTestCase kPixelTests[] = {
    {"OpaqueWhite", {{kWhite, kWhite}, {kWhite, kWhite}}, true, true},
    {"OneTransparentPixel", {{kWhite, kWhite}, {kWhite, kNone}}, false, false},
    {"OneNearWhitePixel", {{kWhite, {255, 255, 254, 255}}}, true, false},
    {"GreyAtTheLightBound", {{{179, 179, 179, 255}}}, true, false},
    {"GreyJustBelowIt", {{{178, 178, 178, 255}}}, false, false},
    {"Missing", {}, true, true},
};

class PixelTests : public testing::TestWithParam<PixelTestCase> {};

TEST_P(PixelTests, LightAndWhiteAnswers) {
    const PixelTestCase& c = GetParam();
    Ref<UIImage> image = c.grid.empty() ? nullptr : imageOf(c.grid, 1);
    NSLogCapture log;
    EXPECT_EQ(imageIsLightColor(image), c.light);
    EXPECT_EQ(imageIsAllWhite(image), c.white);
}

INSTANTIATE_TEST_SUITE_P(Table, PixelTests, testing::ValuesIn(kPixelTests),
                         caseName<PixelTestCase>);

// Images in the other layouts Core Graphics holds. A grey space cannot back
// the four-byte RGBA bitmap, so grey images are drawn in device RGB, each
// grey byte g becoming (g, g, g, 255); an alpha-only image has no space and
// draws black at its alpha. RGBX and ARGB images keep their own RGB space.
struct LayoutCase {
    const char* name;
    bool rgb; // device RGB, else grey (kCGImageAlphaNone) or nil (alpha only)
    CGBitmapInfo info;
    Bytes bytes; // two pixels in the layout's own bytes
    bool light;
    bool white;
};

const LayoutCase kLayouts[] = {
    {"GreyWhite", false, kCGImageAlphaNone, {255, 255}, true, true},
    {"GreyOneNearWhite", false, kCGImageAlphaNone, {255, 254}, true, false},
    {"GreyAtTheLightBound", false, kCGImageAlphaNone, {179, 255}, true, false},
    {"GreyJustBelowIt", false, kCGImageAlphaNone, {255, 178}, false, false},
    {"AlphaOnlyOpaque", false, kCGImageAlphaOnly, {255, 255}, false, false},
    {"AlphaOnlyTransparent", false, kCGImageAlphaOnly, {0, 0}, false, false},
    {"RGBXWhite",
     true,
     kCGImageAlphaNoneSkipLast,
     {255, 255, 255, 0, 255, 255, 255, 0},
     true,
     true},
    {"ARGBWhite",
     true,
     kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Big,
     {255, 255, 255, 255, 255, 255, 255, 255},
     true,
     true},
    {"ARGBOneTransparent",
     true,
     kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Big,
     {255, 255, 255, 255, 0, 0, 0, 0},
     false,
     false},
};

class PixelTestsOfLayouts : public testing::TestWithParam<LayoutCase> {};

TEST_P(PixelTestsOfLayouts, LightAndWhiteAnswers) {
    const LayoutCase& c = GetParam();
    Ref<CGColorSpace> space = c.rgb                         ? CGColorSpaceCreateDeviceRGB()
                              : c.info == kCGImageAlphaNone ? CGColorSpaceCreateDeviceGray()
                                                            : nullptr;
    Ref<CGImage> cg = cgImageOfBytes(c.bytes, 2, 1, space, c.info);
    ASSERT_TRUE(cg);
    ASSERT_EQ(CGImageGetAlphaInfo(cg), c.info & kCGBitmapAlphaInfoMask);
    Ref<UIImage> image = UIImage::imageWithCGImage(cg);
    NSLogCapture log;
    EXPECT_EQ(imageIsLightColor(image), c.light);
    EXPECT_EQ(imageIsAllWhite(image), c.white);
}

INSTANTIATE_TEST_SUITE_P(Table, PixelTestsOfLayouts, testing::ValuesIn(kLayouts),
                         caseName<LayoutCase>);

// A grey image of 16384 × 4097 white pixels is within Core Graphics' bitmap
// limits (16384 a side, 256 MiB), but its RGBA bitmap would be 4097 rows of
// 64 KiB, just over them: no bitmap can be made in either space, nothing is
// examined and both tests answer NO, though every pixel is white (as the
// small grey white image above shows).
TEST(PixelTestsOfAnImageNoBitmapCanHold, AnswerNoWithoutExaminingAPixel) {
    constexpr size_t kWidth = 16384, kHeight = 4097;
    Ref<CGImage> cg = cgImageOfBytes(Bytes(kWidth * kHeight, 255), kWidth, kHeight,
                                     CGColorSpaceCreateDeviceGray(), kCGImageAlphaNone);
    ASSERT_TRUE(cg);
    ASSERT_FALSE(CGBitmapContextCreate(nullptr, kWidth, kHeight, 8, kWidth * 4,
                                       CGColorSpaceCreateDeviceRGB(),
                                       kCGImageAlphaPremultipliedLast));
    Ref<UIImage> image = UIImage::imageWithCGImage(cg);
    NSLogCapture log;
    EXPECT_FALSE(imageIsLightColor(image));
    EXPECT_FALSE(imageIsAllWhite(image));
    EXPECT_TRUE(log.lines().empty());
}

// One line per pixel examined, up to the first that is not light.
TEST(ImageIsLightColor, LogsEveryPixelUpToTheFirstDarkOne) {
    Ref<UIImage> image = imageOf({{kWhite, {0x12, 0x34, 0xAB, 0xFF}, kWhite}}, 1);
    char name[64];
    std::snprintf(name, sizeof name, "<UIImage: %p>", static_cast<void*>(image.get()));
    NSLogCapture log;
    EXPECT_FALSE(imageIsLightColor(image));
    const std::vector<std::string> expected{
        std::string(name) +
            " red: 1.000000 green: 1.000000, blue:1.000000 alpha: 1.000000 HEX:#FFFFFFFF",
        std::string(name) +
            " red: 0.070588 green: 0.203922, blue:0.670588 alpha: 1.000000 HEX:#1234ABFF",
    };
    EXPECT_EQ(log.lines(), expected);
}

TEST(ImageIsLightColor, MissingImageLogsNothing) {
    NSLogCapture log;
    EXPECT_TRUE(imageIsLightColor(nullptr));
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
