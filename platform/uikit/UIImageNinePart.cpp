// The nine-part layout of resizable images. Each part is cut from the
// image pixel for pixel, scaled into a tile of its own (so that scaling
// never samples a neighbouring part), and the tile is then repeated over the
// part's room in the result: once where the part is stretched, as often as
// it fits where it is tiled.
#include "UIImageNinePart.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

constexpr size_t kMaxSide = 16384;
constexpr size_t kMaxBytes = size_t{256} << 20;

// `value` rounded to whole pixels and kept within 0 … limit.
size_t pixelsWithin(CGFloat value, size_t limit) {
    if (!(value > 0)) {
        return 0;
    }
    if (value >= static_cast<CGFloat>(limit)) {
        return limit;
    }
    return std::min(static_cast<size_t>(std::lround(value)), limit);
}

struct Span {
    size_t begin = 0, end = 0;
    size_t size() const { return end - begin; }
};

// One direction of the layout: the parts before the first cap's end, between
// the caps and after the second cap's start, in the image's pixels and in
// the result's.
struct Axis {
    Span source[3];
    Span result[3];
    CGFloat imageScale = 1; // image pixels a point
    CGFloat density = 1;    // result pixels a point
};

Axis layOut(CGFloat before, CGFloat after, size_t sourceLength, CGFloat imageScale,
            size_t resultLength, CGFloat density) {
    const size_t sourceBefore = pixelsWithin(before * imageScale, sourceLength);
    const size_t sourceAfter = pixelsWithin(after * imageScale, sourceLength - sourceBefore);
    size_t resultBefore =
        pixelsWithin(static_cast<CGFloat>(sourceBefore) / imageScale * density, resultLength);
    size_t resultAfter =
        pixelsWithin(static_cast<CGFloat>(sourceAfter) / imageScale * density, resultLength);
    if (resultBefore + resultAfter > resultLength) {
        const size_t caps = resultBefore + resultAfter;
        resultBefore = (resultLength * resultBefore + caps / 2) / caps;
        resultAfter = resultLength - resultBefore;
    }
    Axis axis;
    axis.source[0] = {0, sourceBefore};
    axis.source[1] = {sourceBefore, sourceLength - sourceAfter};
    axis.source[2] = {sourceLength - sourceAfter, sourceLength};
    axis.result[0] = {0, resultBefore};
    axis.result[1] = {resultBefore, resultLength - resultAfter};
    axis.result[2] = {resultLength - resultAfter, resultLength};
    axis.imageScale = imageScale;
    axis.density = density;
    return axis;
}

// How long a tile of the part is along the axis: its room, or its own
// length in points at the result's density where the middle part is tiled.
size_t tileLength(const Axis& axis, int part, bool tiled) {
    if (!tiled || part != 1) {
        return axis.result[part].size();
    }
    const CGFloat own =
        static_cast<CGFloat>(axis.source[part].size()) / axis.imageScale * axis.density;
    return std::max<size_t>(1, pixelsWithin(own, kMaxSide));
}

Ref<CGContext> rgbaContext(size_t width, size_t height) {
    Ref<CGContext> ctx =
        CGBitmapContextCreate(nullptr, width, height, 8, 0, CGColorSpaceCreateDeviceRGB().get(),
                              kCGImageAlphaPremultipliedLast);
    if (ctx) {
        CGContextSetBlendMode(ctx.get(), kCGBlendModeCopy);
    }
    return ctx;
}

// The image's pixels in the two spans (columns, rows from the top), exactly.
Ref<CGImage> cut(CGImageRef image, Span columns, Span rows) {
    Ref<CGContext> ctx = rgbaContext(columns.size(), rows.size());
    if (!ctx) {
        return nullptr;
    }
    const auto width = static_cast<CGFloat>(CGImageGetWidth(image));
    const auto height = static_cast<CGFloat>(CGImageGetHeight(image));
    // Core Graphics' space is y up: the rows below the part go below 0.
    const CGFloat below = height - static_cast<CGFloat>(rows.end);
    CGContextDrawImage(
        ctx.get(), CGRectMake(-static_cast<CGFloat>(columns.begin), -below, width, height), image);
    return CGBitmapContextCreateImage(ctx.get());
}

// Copies `tile` over the result's columns and rows from their top-left
// corner, again and again across and down until the room is full.
void repeat(CGContextRef tile, CGContextRef result, Span columns, Span rows) {
    const auto* from = static_cast<const uint8_t*>(CGBitmapContextGetData(tile));
    auto* to = static_cast<uint8_t*>(CGBitmapContextGetData(result));
    const size_t tileWidth = CGBitmapContextGetWidth(tile);
    const size_t tileHeight = CGBitmapContextGetHeight(tile);
    const size_t fromRow = CGBitmapContextGetBytesPerRow(tile);
    const size_t toRow = CGBitmapContextGetBytesPerRow(result);
    for (size_t y = rows.begin; y < rows.end; ++y) {
        const uint8_t* line = from + ((y - rows.begin) % tileHeight) * fromRow;
        for (size_t x = columns.begin; x < columns.end; x += tileWidth) {
            const size_t count = std::min(tileWidth, columns.end - x);
            std::memcpy(to + y * toRow + x * 4, line, count * 4);
        }
    }
}

void drawPart(CGContextRef result, CGImageRef image, const Axis& across, const Axis& down,
              int column, int row, bool tiled) {
    const Span sourceColumns = across.source[column], sourceRows = down.source[row];
    const Span columns = across.result[column], rows = down.result[row];
    if (!sourceColumns.size() || !sourceRows.size() || !columns.size() || !rows.size()) {
        return;
    }
    Ref<CGImage> part = cut(image, sourceColumns, sourceRows);
    const size_t tileWidth = tileLength(across, column, tiled);
    const size_t tileHeight = tileLength(down, row, tiled);
    // A tile longer than its room is cut where the room ends, not shrunk.
    const size_t width = std::min(tileWidth, columns.size());
    const size_t height = std::min(tileHeight, rows.size());
    Ref<CGContext> tile = part ? rgbaContext(width, height) : nullptr;
    if (!tile) {
        return;
    }
    CGContextDrawImage(
        tile.get(),
        CGRectMake(0, static_cast<CGFloat>(height) - static_cast<CGFloat>(tileHeight),
                   static_cast<CGFloat>(tileWidth), static_cast<CGFloat>(tileHeight)),
        part.get());
    repeat(tile.get(), result, columns, rows);
}

// The result's length in pixels; nothing for one that is empty, not finite
// or longer than a bitmap may be.
std::optional<size_t> resultLength(CGFloat points, CGFloat density) {
    const CGFloat pixels = std::fabs(points) * density;
    if (!std::isfinite(pixels) || !(pixels >= 0.5) || pixels > static_cast<CGFloat>(kMaxSide)) {
        return std::nullopt;
    }
    return static_cast<size_t>(std::lround(pixels));
}

} // namespace

CGSize UIImageContextPixelsPerPoint(CGContextRef ctx) {
    if (!ctx) {
        return CGSizeMake(1, 1);
    }
    const CGAffineTransform ctm = CGContextGetCTM(ctx);
    return CGSizeMake(std::hypot(ctm.a, ctm.b), std::hypot(ctm.c, ctm.d));
}

bool UIImageDrawsByParts(UIImage* image) {
    if (!image || !image->isKindOfClass(_UIResizableImage::class_())) {
        return false;
    }
    return image->capInsets() != UIEdgeInsetsZero ||
           image->resizingMode() == UIImageResizingModeTile;
}

Ref<CGImage> UIImageResizedPixels(UIImage* image, CGSize size, CGSize pixelsPerPoint) {
    Ref<CGImage> source = image ? image->CGImage() : nullptr;
    if (!source || !UIImageDrawsByParts(image)) {
        return source;
    }
    const std::optional<size_t> width = resultLength(size.width, pixelsPerPoint.width);
    const std::optional<size_t> height = resultLength(size.height, pixelsPerPoint.height);
    if (!width || !height || *width * *height * 4 > kMaxBytes) {
        return nullptr;
    }
    Ref<CGContext> result = rgbaContext(*width, *height);
    const CGFloat scale = image->scale();
    if (!result || !(scale > 0)) {
        return nullptr;
    }
    const UIEdgeInsets caps = image->capInsets();
    const bool tiled = image->resizingMode() == UIImageResizingModeTile;
    const Axis across = layOut(caps.left, caps.right, CGImageGetWidth(source.get()), scale, *width,
                               pixelsPerPoint.width);
    const Axis down = layOut(caps.top, caps.bottom, CGImageGetHeight(source.get()), scale, *height,
                             pixelsPerPoint.height);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            drawPart(result.get(), source.get(), across, down, column, row, tiled);
        }
    }
    return CGBitmapContextCreateImage(result.get());
}
