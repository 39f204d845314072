// Small images for the UIKit drawing tests, laid out top row first, and a
// way to read an image's pixels back.
#pragma once

#include "coregraphics/CGContext.h"
#include "uikit/UIImage.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace uitest {

using Bytes = std::vector<uint8_t>;
using Grid = std::vector<std::vector<Bytes>>; // rows top first, RGBA pixels

inline const Bytes kRed{0xFF, 0, 0, 0xFF};
inline const Bytes kGreen{0, 0xFF, 0, 0xFF};
inline const Bytes kBlue{0, 0, 0xFF, 0xFF};
inline const Bytes kWhite{0xFF, 0xFF, 0xFF, 0xFF};
inline const Bytes kBlack{0, 0, 0, 0xFF};
inline const Bytes kYellow{0xFF, 0xFF, 0, 0xFF};
inline const Bytes kCyan{0, 0xFF, 0xFF, 0xFF};
inline const Bytes kMagenta{0xFF, 0, 0xFF, 0xFF};
inline const Bytes kGrey{0x80, 0x80, 0x80, 0xFF};
inline const Bytes kNone{0, 0, 0, 0};

// An RGBA (premultiplied last) image of the grid's pixels, or another
// four-byte layout of the same bytes (kCGImageAlphaNoneSkipLast: opaque RGB).
inline Ref<CGImage> cgImageOf(const Grid& grid,
                              CGBitmapInfo layout = kCGImageAlphaPremultipliedLast) {
    Bytes bytes;
    for (const auto& row : grid) {
        for (const Bytes& px : row) {
            bytes.insert(bytes.end(), px.begin(), px.end());
        }
    }
    const size_t width = grid.front().size();
    Ref<CGContext> ctx = CGBitmapContextCreate(bytes.data(), width, grid.size(), 8, width * 4,
                                               CGColorSpaceCreateDeviceRGB(), layout);
    return CGBitmapContextCreateImage(ctx);
}

// An image of `height` rows of raw bytes in any layout a bitmap context
// holds (`space` nil for alpha only); nil for a layout it refuses.
inline Ref<CGImage> cgImageOfBytes(Bytes bytes, size_t width, size_t height, CGColorSpaceRef space,
                                   CGBitmapInfo info) {
    Ref<CGContext> ctx =
        CGBitmapContextCreate(bytes.data(), width, height, 8, bytes.size() / height, space, info);
    return ctx ? CGBitmapContextCreateImage(ctx) : nullptr;
}

inline Ref<UIImage> imageOf(const Grid& grid, CGFloat scale) {
    return UIImage::imageWithCGImage(cgImageOf(grid), scale, UIImageOrientationUp);
}

inline Grid pixelsOf(CGImageRef image) {
    Ref<NSData> data = CGDataProviderCopyData(CGImageGetDataProvider(image));
    const uint8_t* p = data->contents().data();
    Grid grid(CGImageGetHeight(image));
    for (size_t y = 0; y < grid.size(); ++y) {
        for (size_t x = 0; x < CGImageGetWidth(image); ++x) {
            const uint8_t* px = p + y * CGImageGetBytesPerRow(image) + x * 4;
            grid[y].push_back(Bytes(px, px + 4));
        }
    }
    return grid;
}

inline Grid pixelsOf(UIImage* image) {
    return pixelsOf(image->CGImage());
}

// Red, green on the top row; blue, white below.
inline const Grid kFourColours{{kRed, kGreen}, {kBlue, kWhite}};

// Each channel within `tolerance` of the expected one.
inline testing::AssertionResult near(const Bytes& actual, const Bytes& expected, int tolerance) {
    for (size_t i = 0; i < expected.size(); ++i) {
        if (std::abs(int(actual[i]) - int(expected[i])) > tolerance) {
            return testing::AssertionFailure()
                   << "channel " << i << ": " << int(actual[i]) << " for " << int(expected[i]);
        }
    }
    return testing::AssertionSuccess();
}

} // namespace uitest
