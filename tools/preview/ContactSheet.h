// The contact sheet: one row per screen, one column per device (before,
// then each theme, then custom), each cell a screenshot scaled to a common
// height under a caption, on a neutral grey that neither the light nor the
// dark screens take.
//
// Geometry, in pixels: a margin of kMargin around everything, kGap between
// rows and between columns. A row is kCaptionHeight of caption, then
// `cellHeight` of image. A column is as wide as its widest scaled image
// (an image of W x H is drawn round(W * cellHeight / H) wide), and each
// image is centred in its column, its left edge rounded down. A cell
// without an image (its screenshot failed) keeps its caption; a column
// without any image is cellHeight / 2 wide. With footers, a last line of
// kCaptionHeight under the rows holds one caption per column (the audit's
// worst ratio of the column's palette).
//
//   SheetLayout layout = layoutSheet(sizes, 640);
//   Surface sheet = drawSheet(layout, images, captions);
#pragma once

#include "Png.h"

#include <optional>
#include <string>
#include <vector>

namespace preview {

inline constexpr int kMargin = 24;
inline constexpr int kGap = 16;
inline constexpr int kCaptionHeight = 28;
inline constexpr int kCellHeight = 640;
// Neutral grey behind the cells, and the captions' colour on it.
inline constexpr double kBackgroundGrey = 0x8c / 255.0;
inline constexpr double kCaptionGrey = 0x10 / 255.0;
// cairo's own bound on an image side, and ours on the sheet's area.
inline constexpr int kMaxSheetSide = 32767;
inline constexpr long long kMaxSheetPixels = 100'000'000;

struct Size {
    int width = 0;
    int height = 0;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct SheetLayout {
    int width = 0;
    int height = 0;
    std::vector<std::vector<Rect>> images;   // [row][column]; empty width without an image
    std::vector<std::vector<Rect>> captions; // [row][column]
    std::vector<Rect> footers;               // [column]; empty without footers
    std::string error;                       // the sheet would be too large
};

// `sizes[row][column]` is the size of that cell's screenshot, nullopt when
// there is none. Every row has the same number of columns.
SheetLayout layoutSheet(const std::vector<std::vector<std::optional<Size>>>& sizes,
                        int cellHeight = kCellHeight, bool footers = false);

// The image scaled to `height` pixels high and round(W * height / H) wide,
// as a cell shows it. The preview keeps each screenshot at this size only:
// a few hundred KiB instead of the device's full resolution. Empty when
// cairo cannot make it.
Surface scaleToHeight(cairo_surface_t* image, int height = kCellHeight);

// Draws the sheet. `images[row][column]` may be null (a failed screenshot);
// `captions[row][column]` is drawn with pango in DejaVu Sans, centred and
// shortened with an ellipsis to the column's width; `footers[column]` in
// the layout's footer line, the same way. An empty Surface when
// cairo cannot make an image of the layout's size.
Surface drawSheet(const SheetLayout& layout,
                  const std::vector<std::vector<cairo_surface_t*>>& images,
                  const std::vector<std::vector<std::string>>& captions,
                  const std::vector<std::string>& footers = {});

} // namespace preview
