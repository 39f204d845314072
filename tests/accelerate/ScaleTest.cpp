// vImageScale_ARGB8888 against a scalar Lanczos resampler written here from
// the kernel's formula, in double precision, with the same edge rule, and
// its refusals of bad buffers.
#include "accelerate/vImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <string>
#include <vector>

// Under AddressSanitizer a failed allocation returns NULL, as it does
// without it, so that the refusal of working memory too large is tested.
extern "C" const char* __asan_default_options();
// Checks an image scaler by comparing it with a slow, plain resampler. The reference builds one
// weight table per axis, filters rows and then columns in double precision, and rounds at the end.
// Random premultiplied images go through both, and the results may differ by one level per
// channel. Further tests need exact answers: constant colour, unchanged size, a caller's working
// memory, and refusals. Destinations start filled with 0xEE, so a stray write to padding or to a
// refused destination shows up.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}

namespace {

struct Image {
    size_t width = 0, height = 0, rowBytes = 0;
    std::vector<uint8_t> bytes;

    // Members are initialised in declaration order, so rowBytes must stay declared before bytes,
    // whose size depends on it. For w = 5, h = 4 and no padding that is 20 * 4 = 80 bytes.
    Image(size_t w, size_t h, size_t padding = 0)
        : width(w), height(h), rowBytes(w * 4 + padding), bytes(rowBytes * h, 0xEE) {}
    uint8_t* at(size_t x, size_t y) { return bytes.data() + y * rowBytes + x * 4; }
    const uint8_t* at(size_t x, size_t y) const { return bytes.data() + y * rowBytes + x * 4; }
    // The buffer borrows the vector's memory, so the image must outlive it. Height comes before
    // width in this structure.
    vImage_Buffer buffer() { return {bytes.data(), height, width, rowBytes}; }
};

// Random premultiplied ARGB: each colour at most its alpha.
Image randomImage(size_t w, size_t h, uint32_t seed) {
    // Twelve bytes of padding make the row stride differ from width * 4, so code that confuses the
    // two reads wrong pixels.
    Image image(w, h, 12);
    std::mt19937 rng(seed);
    for (size_t y = 0; y < h; ++y) {
        for (size_t x = 0; x < w; ++x) {
            uint8_t* p = image.at(x, y);
            p[0] = uint8_t(rng() % 256);
            for (int c = 1; c < 4; ++c) {
                // Alpha, byte 0, must be drawn first. The + 1u makes the alpha itself reachable
                // and avoids a modulo by zero: alpha 0 gives % 1, so the colour is 0.
                p[c] = uint8_t(rng() % (p[0] + 1u));
            }
        }
    }
    return image;
}

// The limit at 0 is 1, and it is given directly because the formula would divide 0 by 0.
double sinc(double x) {
    return x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

// The weights of one axis: for output i, every source index j (edge
// pixels repeated) with L((j − centre) / stretch), normalised to sum 1.
std::vector<std::vector<std::pair<size_t, double>>> weights(size_t in, size_t out, double a) {
    const double ratio = double(in) / double(out);
    // Reducing widens the kernel so that it covers all the source pixels that fall into one output
    // pixel: 64 to 23 stretches by about 2.78. Enlarging 13 to 41 has a ratio of about 0.32, and
    // the stretch stays 1.
    const double stretch = std::max(1.0, ratio);
    std::vector<std::vector<std::pair<size_t, double>>> all(out);
    for (size_t i = 0; i < out; ++i) {
        // Pixel centres lie at half positions, hence the two halves. Output 0 of 64 to 23 is
        // centred at 0.5 * 2.783 - 0.5, about 0.89 in source indices.
        const double centre = (double(i) + 0.5) * ratio - 0.5;
        // The index is signed because the range can begin before pixel 0. The extra 2 on either
        // side only add entries of weight 0, which guards against a rounded bound cutting off a
        // real one.
        const long lo = long(std::floor(centre - a * stretch)) - 2;
        const long hi = long(std::ceil(centre + a * stretch)) + 2;
        double sum = 0;
        for (long j = lo; j <= hi; ++j) {
            const double x = (double(j) - centre) / stretch;
            const double w = std::fabs(x) < a ? sinc(x) * sinc(x / a) : 0.0;
            // Indices outside the source count as its edge pixel, so one index may appear several
            // times in a list; its weights simply add up when applied.
            const size_t clamped = size_t(std::clamp(j, 0L, long(in) - 1));
            all[i].push_back({clamped, w});
            sum += w;
        }
        // Sampled kernel values do not sum to exactly 1. Dividing by their sum keeps a flat area
        // at its own level.
        for (auto& [j, w] : all[i]) {
            w /= sum;
        }
    }
    return all;
}

Image reference(const Image& src, size_t w, size_t h, double a) {
    const auto across = weights(src.width, w, a);
    const auto down = weights(src.height, h, a);
    // Holds source height rows of output width pixels, unrounded and unclamped. Rounding here
    // would add an error of its own to the reference.
    std::vector<double> mid(src.height * w * 4, 0.0);
    for (size_t y = 0; y < src.height; ++y) {
        for (size_t x = 0; x < w; ++x) {
            for (auto [j, wt] : across[x]) {
                for (size_t c = 0; c < 4; ++c) {
                    mid[(y * w + x) * 4 + c] += wt * src.at(j, y)[c];
                }
            }
        }
    }
    Image out(w, h);
    for (size_t y = 0; y < h; ++y) {
        for (size_t x = 0; x < w; ++x) {
            double v[4] = {0, 0, 0, 0};
            for (auto [j, wt] : down[y]) {
                for (size_t c = 0; c < 4; ++c) {
                    v[c] += wt * mid[(j * w + x) * 4 + c];
                }
            }
            // The kernel has negative lobes, so sums can fall below 0 or above 255, and a colour
            // can pass its alpha. Alpha is settled first and then caps the colours: with alpha
            // 200, a colour sum of 203.4 is stored as 200.
            const double alpha = std::clamp(std::round(v[0]), 0.0, 255.0);
            for (size_t c = 0; c < 4; ++c) {
                out.at(x, y)[c] =
                    uint8_t(std::min(std::clamp(std::round(v[c]), 0.0, 255.0), alpha));
            }
        }
    }
    return out;
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct Case {
    const char* name;
    size_t srcW, srcH, dstW, dstH;
    vImage_Flags flags;
};

class ScaleAgainstReference : public testing::TestWithParam<Case> {};

TEST_P(ScaleAgainstReference, WithinOneLevelPerChannel) {
    const Case& c = GetParam();
    // The seed depends on the sizes alone, so a failure repeats, and the two flag settings of one
    // size pair see the same picture: 64 * 131 + 23 = 8407 for both 64 to 23 cases.
    Image src = randomImage(c.srcW, c.srcH, uint32_t(c.srcW * 131 + c.dstH));
    Image dst(c.dstW, c.dstH, 8);
    const vImage_Buffer s = src.buffer(), d = dst.buffer();
    ASSERT_EQ(vImageScale_ARGB8888(&s, &d, nullptr, c.flags), kvImageNoError);
    // The flag selects the kernel's half-width, so the reference must follow it: 5 lobes with high
    // quality, 3 without.
    const double lobes = (c.flags & kvImageHighQualityResampling) != 0 ? 5 : 3;
    const Image want = reference(src, c.dstW, c.dstH, lobes);
    int worst = 0;
    for (size_t y = 0; y < c.dstH; ++y) {
        for (size_t x = 0; x < c.dstW; ++x) {
            for (size_t ch = 0; ch < 4; ++ch) {
                worst = std::max(worst, std::abs(int(dst.at(x, y)[ch]) - int(want.at(x, y)[ch])));
            }
            // The tolerance of one level would let a colour exceed its alpha unnoticed, so this is
            // checked on the scaler's own output.
            ASSERT_LE(dst.at(x, y)[1], dst.at(x, y)[0]) << x << "," << y;
        }
        // The padding after each row is left alone.
        for (size_t b = c.dstW * 4; b < dst.rowBytes; ++b) {
            ASSERT_EQ(dst.bytes[y * dst.rowBytes + b], 0xEE);
        }
    }
    EXPECT_LE(worst, 1);
}

constexpr vImage_Flags kHQ = kvImageHighQualityResampling;

// The sizes cover reduction, enlargement, both at once, and single-pixel sides, where every index
// clamps to 0. In 300 to 7 the ratio is about 42.9, so five lobes reach some 214 source pixels to
// either side and edge repetition weighs heavily.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ScaleAgainstReference,
    testing::Values(
        Case{"Down64To23HQ", 64, 64, 23, 23, kHQ},
        Case{"Down64To23", 64, 64, 23, 23, kvImageNoFlags}, Case{"Up13To41HQ", 13, 13, 41, 41, kHQ},
        Case{"Up13To41", 13, 13, 41, 41, kvImageNoFlags}, Case{"MixedOddHQ", 37, 11, 19, 29, kHQ},
        Case{"MixedOdd", 37, 11, 19, 29, kvImageNoFlags}, Case{"OnePixelWideHQ", 1, 17, 5, 7, kHQ},
        Case{"OnePixelHighHQ", 17, 1, 6, 1, kHQ},
        Case{"ToOnePixelWide", 9, 9, 1, 4, kvImageNoFlags}, Case{"SinglePixelUp", 1, 1, 3, 2, kHQ},
        Case{"StrongReductionHQ", 300, 7, 7, 3, kHQ}, Case{"WideRowsHQ", 203, 5, 131, 9, kHQ}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// Here no tolerance is allowed: weights that miss a sum of 1 after rounding would shift a flat
// colour. The size 7 by 40 reduces across and enlarges down; 90 by 33 enlarges both ways.
TEST(Scale, ConstantImageStaysExactlyConstant) {
    for (vImage_Flags flags : {vImage_Flags{kvImageNoFlags}, kHQ}) {
        for (auto [w, h] : {std::pair<size_t, size_t>{7, 40}, {90, 33}}) {
            Image src(31, 17);
            for (size_t y = 0; y < 17; ++y) {
                for (size_t x = 0; x < 31; ++x) {
                    const uint8_t px[4] = {200, 13, 200, 97};
                    std::copy(px, px + 4, src.at(x, y));
                }
            }
            Image dst(w, h);
            const vImage_Buffer s = src.buffer(), d = dst.buffer();
            ASSERT_EQ(vImageScale_ARGB8888(&s, &d, nullptr, flags), kvImageNoError);
            for (size_t y = 0; y < h; ++y) {
                for (size_t x = 0; x < w; ++x) {
                    ASSERT_EQ(dst.at(x, y)[0], 200);
                    ASSERT_EQ(dst.at(x, y)[1], 13);
                    ASSERT_EQ(dst.at(x, y)[2], 200);
                    ASSERT_EQ(dst.at(x, y)[3], 97);
                }
            }
        }
    }
}

// At equal sizes the centre of output i is exactly i, and the kernel is 0 at the other whole
// distances, so the pixel itself has all the weight.
TEST(Scale, IdentitySizeCopiesTheBytes) {
    Image src = randomImage(19, 7, 5);
    Image dst(19, 7, 4);
    const vImage_Buffer s = src.buffer(), d = dst.buffer();
    ASSERT_EQ(vImageScale_ARGB8888(&s, &d, nullptr, kHQ), kvImageNoError);
    for (size_t y = 0; y < 7; ++y) {
        // Rows are compared one by one, 76 bytes each, because the strides differ: 88 in the
        // source and 80 in the destination.
        EXPECT_TRUE(std::equal(src.at(0, y), src.at(0, y) + 19 * 4, dst.at(0, y))) << y;
    }
}

TEST(Scale, CallersTemporaryBufferGivesTheSameResult) {
    Image src = randomImage(50, 30, 9);
    Image mine(21, 44), theirs(21, 44);
    const vImage_Buffer s = src.buffer(), d1 = mine.buffer(), d2 = theirs.buffer();
    // With this flag the return value is a byte count instead of an error code, and the
    // destination stays untouched, as the fill check below confirms.
    const vImage_Error size =
        vImageScale_ARGB8888(&s, &d2, nullptr, kHQ | kvImageGetTempBufferSize);
    // Errors are negative, so this must pass before the value is cast to an unsigned size.
    ASSERT_GT(size, 0);
    EXPECT_EQ(theirs.bytes, std::vector<uint8_t>(theirs.bytes.size(), 0xEE));
    // One spare byte lets the working memory start at an odd offset, so the scaler cannot rely on
    // the caller's alignment.
    std::vector<uint8_t> temp(size_t(size) + 1);
    ASSERT_EQ(vImageScale_ARGB8888(&s, &d1, nullptr, kHQ), kvImageNoError);
    ASSERT_EQ(vImageScale_ARGB8888(&s, &d2, temp.data() + 1, kHQ), kvImageNoError);
    EXPECT_EQ(mine.bytes, theirs.bytes);
}

// Bad buffers, on either side: the code, and nothing written.
struct BadCase {
    const char* name;
    bool onDest;
    vImage_Error expected;
    // A plain function pointer, so the lambdas given for it must not capture anything.
    void (*spoil)(vImage_Buffer&);
};

class ScaleRefuses : public testing::TestWithParam<BadCase> {};

TEST_P(ScaleRefuses, WithItsCodeAndWritesNothing) {
    const BadCase& c = GetParam();
    Image src = randomImage(8, 6, 3);
    Image dst(5, 4);
    vImage_Buffer s = src.buffer(), d = dst.buffer();
    // Only the descriptor is altered; the image still owns its intact bytes, which is why they can
    // be checked afterwards even when the data pointer was nulled.
    c.spoil(c.onDest ? d : s);
    EXPECT_EQ(vImageScale_ARGB8888(&s, &d, nullptr, kHQ), c.expected);
    EXPECT_EQ(dst.bytes, std::vector<uint8_t>(dst.bytes.size(), 0xEE));
}

// A row size of width * 4 - 1 is the nearest miss: 31 bytes for the 8-pixel source, 19 for the
// 5-pixel destination. The width SIZE_MAX / 2 already overflows when multiplied by 4.
INSTANTIATE_TEST_SUITE_P(
    Buffers, ScaleRefuses,
    testing::Values(BadCase{"NullSourceData", false, kvImageNullPointerArgument,
                            [](vImage_Buffer& b) { b.data = nullptr; }},
                    BadCase{"NullDestData", true, kvImageNullPointerArgument,
                            [](vImage_Buffer& b) { b.data = nullptr; }},
                    BadCase{"ZeroSourceWidth", false, kvImageInvalidParameter,
                            [](vImage_Buffer& b) { b.width = 0; }},
                    BadCase{"ZeroSourceHeight", false, kvImageInvalidParameter,
                            [](vImage_Buffer& b) { b.height = 0; }},
                    BadCase{"ZeroDestWidth", true, kvImageInvalidParameter,
                            [](vImage_Buffer& b) { b.width = 0; }},
                    BadCase{"ZeroDestHeight", true, kvImageInvalidParameter,
                            [](vImage_Buffer& b) { b.height = 0; }},
                    BadCase{"SourceRowBytesTooSmall", false, kvImageRoiLargerThanInputBuffer,
                            [](vImage_Buffer& b) { b.rowBytes = b.width * 4 - 1; }},
                    BadCase{"DestRowBytesTooSmall", true, kvImageRoiLargerThanInputBuffer,
                            [](vImage_Buffer& b) { b.rowBytes = b.width * 4 - 1; }},
                    BadCase{"DestWidthOverflowsRow", true, kvImageInvalidParameter,
                            [](vImage_Buffer& b) { b.width = SIZE_MAX / 2; }},
                    BadCase{"IntermediateOverflows", true, kvImageInvalidParameter,
                            [](vImage_Buffer& b) {
                                // This width times 4 still fits in size_t, and the huge stride
                                // passes the row check, so the refusal has to come from the
                                // intermediate: 6 source rows at 16 bytes a pixel need about 3 *
                                // SIZE_MAX bytes.
                                b.width = SIZE_MAX / 32;
                                b.rowBytes = SIZE_MAX;
                            }}),
    [](const testing::TestParamInfo<BadCase>& p) { return std::string(p.param.name); });

TEST(Scale, WorkingMemoryThatCannotBeHadIsRefused) {
    // 2^36 pixels across, for two source rows: 2 TiB of intermediate. The
    // destination is never written, so one small row stands for it.
    Image src = randomImage(2, 2, 1);
    std::vector<uint8_t> row(64, 0xEE);
    const vImage_Buffer s = src.buffer();
    // The stride is exactly 2^36 * 4 = 2^38 bytes, so the row check passes and the call gets as
    // far as the allocation.
    const vImage_Buffer d{row.data(), 1, size_t{1} << 36, size_t{1} << 38};
    EXPECT_EQ(vImageScale_ARGB8888(&s, &d, nullptr, kHQ), kvImageMemoryAllocationError);
    EXPECT_EQ(row, std::vector<uint8_t>(64, 0xEE));
}

TEST(Scale, RefusesNullBuffersAndUnknownFlags) {
    Image src = randomImage(4, 4, 1);
    Image dst(2, 2);
    vImage_Buffer s = src.buffer(), d = dst.buffer();
    EXPECT_EQ(vImageScale_ARGB8888(nullptr, &d, nullptr, kHQ), kvImageNullPointerArgument);
    EXPECT_EQ(vImageScale_ARGB8888(&s, nullptr, nullptr, kHQ), kvImageNullPointerArgument);
    // Bit 20 stands for a flag the scaler does not know. The byte check below covers all three
    // calls, since none may write.
    EXPECT_EQ(vImageScale_ARGB8888(&s, &d, nullptr, 1u << 20), kvImageUnknownFlagsBit);
    EXPECT_EQ(dst.bytes, std::vector<uint8_t>(dst.bytes.size(), 0xEE));
}

} // namespace
