// Small images for Core Image's tests, written as premultiplied RGBA bytes,
// rows top first, and read back the same way.
#pragma once

#include "coregraphics/CGFormat.h"
#include "coreimage/CIContext.h"
#include "coreimage/CIFilter.h"
#include "coreimage/CIVector.h"

#include <cstdint>
#include <vector>

namespace citest {

using Pixel = std::vector<uint8_t>; // R, G, B, A
using Rows = std::vector<std::vector<Pixel>>;

inline Ref<CGImage> makeCGImage(const Rows& rows) {
    std::vector<uint8_t> bytes;
    for (const auto& row : rows) {
        for (const Pixel& p : row) {
            bytes.insert(bytes.end(), p.begin(), p.end());
        }
    }
    const size_t width = rows.front().size();
    return cg::makeImage(cg::formatOf(cg::Layout::rgba), width, rows.size(), bytes.data(),
                         width * 4);
}

inline Ref<CIImage> makeImage(const Rows& rows) {
    return CIImage::imageWithCGImage(makeCGImage(rows).get());
}

// The bytes rendered for `bounds` (whole pixels), bitmap rows in order.
inline Rows render(CIImage* image, CGRect bounds) {
    const auto width = static_cast<size_t>(bounds.size.width);
    const auto height = static_cast<size_t>(bounds.size.height);
    std::vector<uint8_t> bitmap(width * height * 4, 0xAB);
    CIContext::contextWithOptions(nullptr)->render(
        image, bitmap.data(), static_cast<ptrdiff_t>(width * 4), bounds, kCIFormatRGBA8, nullptr);
    Rows rows(height);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            const uint8_t* p = bitmap.data() + (y * width + x) * 4;
            rows[y].push_back({p[0], p[1], p[2], p[3]});
        }
    }
    return rows;
}

inline Rows renderWhole(CIImage* image) {
    return render(image, image->extent());
}

} // namespace citest
