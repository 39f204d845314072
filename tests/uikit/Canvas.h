// A small ARGB image to draw a view tree into at a chosen scale, and its
// pixels read back as 8-bit components (unpremultiplied) for comparison
// with values worked out by hand.
//
//   Canvas canvas(20, 10, 2);              // 20 x 10 points, 40 x 20 pixels
//   canvas.draw(root.get());
//   EXPECT_EQ(canvas.pixel(3, 3), (Pixel{255, 255, 0, 0}));   // at pixel (3, 3)
#pragma once

#include "../support/CairoPixels.h"
#include "uikit/UIViewRendering.h"

#include <cairo.h>
#include <cstdint>
#include <ostream>

struct Pixel {
    uint8_t a = 0, r = 0, g = 0, b = 0;
    bool operator==(const Pixel&) const = default;
    // Brightness with BT.601's weights, 0 to 255.
    int luminance() const { return (r * 299 + g * 587 + b * 114) / 1000; }
};

inline std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "argb(" << int(p.a) << ", " << int(p.r) << ", " << int(p.g) << ", " << int(p.b)
              << ")";
}

class Canvas {
public:
    // A transparent image of width x height points at `scale` pixels a point.
    Canvas(int widthPoints, int heightPoints, double scale)
        : scale_(scale),
          surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                              static_cast<int>(widthPoints * scale),
                                              static_cast<int>(heightPoints * scale))),
          cr_(cairo_create(surface_)) {
        cairo_scale(cr_, scale, scale);
    }
    ~Canvas() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void draw(UIView* root) {
        UIViewRenderTree(root, cr_);
        cairo_surface_flush(surface_);
    }

    cairo_t* context() const { return cr_; }
    double scale() const { return scale_; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }

    // The pixel at (x, y) in pixels, unpremultiplied.
    Pixel pixel(int x, int y) const {
        const uint32_t word = cairoPixel(surface_, x, y);
        Pixel p;
        p.a = static_cast<uint8_t>(word >> 24);
        auto channel = [&](int shift) {
            const uint32_t c = (word >> shift) & 0xFF;
            return static_cast<uint8_t>(p.a ? (c * 255 + p.a / 2) / p.a : 0);
        };
        p.r = channel(16);
        p.g = channel(8);
        p.b = channel(0);
        return p;
    }
    // The pixel under the point (x, y), in points: the pixel whose square
    // holds the point's centre at this scale.
    Pixel at(double x, double y) const {
        return pixel(static_cast<int>(x * scale_), static_cast<int>(y * scale_));
    }

private:
    double scale_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};
