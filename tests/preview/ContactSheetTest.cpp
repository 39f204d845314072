// The contact sheet's geometry, worked out by hand from the documented
// margins, and its pixels: composed from small solid images made here, each
// cell must show its own image where the layout puts it.
#include "preview/ContactSheet.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

using preview::Rect;
using preview::Size;
using preview::Surface;

// Two rows, three columns, the last column without any image; a common
// height of 40. Scaled widths: 10x20 -> 20, 20x20 -> 40, 30x20 -> 60,
// 20x40 -> 20; the empty column is 40 / 2 = 20 wide. Columns are therefore
// 60, 40 and 20 wide, at x = 24, 24 + 60 + 16 = 100 and 100 + 40 + 16 = 156;
// rows at y = 24 and 24 + 28 + 40 + 16 = 108, their images 28 lower.
const std::vector<std::vector<std::optional<Size>>> kSizes = {
    {Size{10, 20}, Size{20, 20}, std::nullopt},
    {Size{30, 20}, Size{20, 40}, std::nullopt},
};
constexpr int kHeight = 40;

void expectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.width, want.width) << what;
    EXPECT_EQ(got.height, want.height) << what;
}

TEST(SheetLayout, SizeAndEveryCellWorkedOutByHand) {
    const preview::SheetLayout layout = preview::layoutSheet(kSizes, kHeight);
    ASSERT_EQ(layout.error, "");
    EXPECT_EQ(layout.width, 24 + 60 + 16 + 40 + 16 + 20 + 24);
    EXPECT_EQ(layout.height, 24 + (28 + 40) + 16 + (28 + 40) + 24);
    ASSERT_EQ(layout.images.size(), 2u);
    expectRect(layout.images[0][0], {44, 52, 20, 40}, "row 0, column 0, centred in 60");
    expectRect(layout.images[0][1], {100, 52, 40, 40}, "row 0, column 1");
    expectRect(layout.images[0][2], {156, 52, 0, 40}, "row 0, column 2, no image");
    expectRect(layout.images[1][0], {24, 136, 60, 40}, "row 1, column 0");
    expectRect(layout.images[1][1], {110, 136, 20, 40}, "row 1, column 1, centred in 40");
    expectRect(layout.captions[0][0], {24, 24, 60, 28}, "caption 0,0");
    expectRect(layout.captions[1][2], {156, 108, 20, 28}, "caption 1,2");
}

// Footers: one line of 28 under the last row, one caption per column at the
// column's x and width: the sheet is 28 higher, nothing else moves.
TEST(SheetLayout, FootersAreALineUnderTheRowsOneAColumn) {
    const preview::SheetLayout plain = preview::layoutSheet(kSizes, kHeight);
    const preview::SheetLayout layout = preview::layoutSheet(kSizes, kHeight, true);
    ASSERT_EQ(layout.error, "");
    EXPECT_EQ(layout.width, plain.width);
    EXPECT_EQ(layout.height, plain.height + 28);
    expectRect(layout.images[1][1], plain.images[1][1], "the cells stay");
    ASSERT_EQ(layout.footers.size(), 3u);
    expectRect(layout.footers[0], {24, 176, 60, 28}, "footer 0, under the second row's images");
    expectRect(layout.footers[1], {100, 176, 40, 28}, "footer 1");
    expectRect(layout.footers[2], {156, 176, 20, 28}, "footer 2");
    EXPECT_TRUE(plain.footers.empty());
}

TEST(SheetLayout, ScaledWidthsRoundToTheNearestPixel) {
    // 375 * 640 / 812 = 295.57 and 1125 * 640 / 2436 = 295.57: 296 both.
    for (const Size s : {Size{375, 812}, Size{1125, 2436}}) {
        const preview::SheetLayout layout = preview::layoutSheet({{s}}, 640);
        EXPECT_EQ(layout.images[0][0].width, 296) << s.width;
        EXPECT_EQ(layout.width, 24 + 296 + 24);
    }
    // 3 * 40 / 7 = 17.14: 17.
    EXPECT_EQ(preview::layoutSheet({{Size{3, 7}}}, 40).images[0][0].width, 17);
}

TEST(SheetLayout, TooManyColumnsIsRefusedBeforeAnythingIsDrawn) {
    const std::vector<std::vector<std::optional<Size>>> wide = {
        std::vector<std::optional<Size>>(200, Size{375, 812})};
    const preview::SheetLayout layout = preview::layoutSheet(wide, 640);
    EXPECT_EQ(layout.width, 0);
    EXPECT_EQ(layout.error, "the contact sheet would be 62432x716 pixels, more than can be drawn; "
                            "narrow it with --theme or --screen");
}

uint32_t argb(int r, int g, int b) {
    return 0xff000000u | static_cast<uint32_t>(r << 16 | g << 8 | b);
}

// A solid image; `right`, when given, paints its right half.
Surface solid(int w, int h, uint32_t colour, std::optional<uint32_t> right = std::nullopt) {
    Surface s = preview::makeImage(w, h);
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s.get()));
    const int stride = cairo_image_surface_get_stride(s.get()) / 4;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            px[y * stride + x] = right && x >= w / 2 ? *right : colour;
        }
    }
    cairo_surface_mark_dirty(s.get());
    return s;
}

uint32_t pixel(cairo_surface_t* s, int x, int y) {
    const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
    return px[y * (cairo_image_surface_get_stride(s) / 4) + x];
}

// How many pixels of `r` are not the sheet's grey.
int inked(cairo_surface_t* sheet, const Rect& r) {
    const uint32_t grey = argb(0x8c, 0x8c, 0x8c);
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) {
            n += pixel(sheet, x, y) != grey;
        }
    }
    return n;
}

class DrawnSheet : public testing::Test {
protected:
    void SetUp() override {
        layout_ = preview::layoutSheet(kSizes, kHeight);
        ASSERT_EQ(layout_.error, "");
        sheet_ = preview::drawSheet(
            layout_, {{red_.get(), split_.get(), nullptr}, {blue_.get(), green_.get(), nullptr}},
            {{"inbox · before", "inbox · oled", "inbox · custom"},
             {"settings · before", "settings · oled", "x"}});
        ASSERT_TRUE(sheet_);
    }

    const uint32_t kRed = argb(200, 10, 10);
    const uint32_t kBlue = argb(10, 10, 200);
    const uint32_t kGreen = argb(10, 200, 10);
    const uint32_t kWhite = argb(255, 255, 255);
    const uint32_t kGrey = argb(0x8c, 0x8c, 0x8c);
    Surface red_ = solid(10, 20, kRed);
    Surface split_ = solid(20, 20, kBlue, kWhite); // blue left, white right
    Surface blue_ = solid(30, 20, kBlue);
    Surface green_ = solid(20, 40, kGreen);
    preview::SheetLayout layout_;
    Surface sheet_;
};

TEST_F(DrawnSheet, IsTheLayoutsSize) {
    EXPECT_EQ(cairo_image_surface_get_width(sheet_.get()), 200);
    EXPECT_EQ(cairo_image_surface_get_height(sheet_.get()), 200);
}

// Corners and centre of each image rectangle, and the pixels just outside.
TEST_F(DrawnSheet, EachCellShowsItsOwnImageWhereTheLayoutPutsIt) {
    const struct {
        int x, y, w, h;
        uint32_t colour;
    } cells[] = {{44, 52, 20, 40, kRed}, {24, 136, 60, 40, kBlue}, {110, 136, 20, 40, kGreen}};
    for (const auto& c : cells) {
        for (const auto& [x, y] : {std::pair{c.x, c.y}, std::pair{c.x + c.w - 1, c.y + c.h - 1},
                                   std::pair{c.x + c.w / 2, c.y + c.h / 2}}) {
            EXPECT_EQ(pixel(sheet_.get(), x, y), c.colour) << x << "," << y;
        }
    }
    EXPECT_EQ(pixel(sheet_.get(), 43, 70), kGrey) << "left of the centred red image";
    EXPECT_EQ(pixel(sheet_.get(), 64, 70), kGrey) << "right of it";
    EXPECT_EQ(pixel(sheet_.get(), 44, 92), kGrey) << "below it, in the gap";
    EXPECT_EQ(pixel(sheet_.get(), 109, 150), kGrey) << "left of the centred green image";
}

// The image is upright and not mirrored: its left half stays left.
TEST_F(DrawnSheet, AnImageKeepsItsOrientation) {
    EXPECT_EQ(pixel(sheet_.get(), 100 + 5, 52 + 20), kBlue);
    EXPECT_EQ(pixel(sheet_.get(), 100 + 34, 52 + 20), kWhite);
}

TEST_F(DrawnSheet, ACellWithoutAnImageShowsTheBackgroundUnderItsCaption) {
    for (int y = 52; y < 92; y += 7) {
        EXPECT_EQ(pixel(sheet_.get(), 166, y), kGrey) << y;
    }
}

// Pango drew each caption inside its own strip and nowhere else.
TEST_F(DrawnSheet, CaptionsAreDrawnInTheirStrips) {
    for (size_t row = 0; row < 2; ++row) {
        for (size_t column = 0; column < 3; ++column) {
            EXPECT_GT(inked(sheet_.get(), layout_.captions[row][column]), 0)
                << row << "," << column;
        }
    }
    EXPECT_EQ(inked(sheet_.get(), {0, 0, 200, 24}), 0) << "the top margin";
    EXPECT_EQ(inked(sheet_.get(), {0, 92, 200, 16}), 0) << "the gap between the rows";
}

// A footer's text is drawn in its strip; an empty one (the "before"
// column's) draws nothing.
TEST(DrawnSheetFooters, AreDrawnUnderTheirColumnsAndOnlyWhereTheyHaveText) {
    const preview::SheetLayout layout = preview::layoutSheet(kSizes, kHeight, true);
    const Surface sheet =
        preview::drawSheet(layout, {{nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr}},
                           {{"", "", ""}, {"", "", ""}}, {"", "worst pair 2.34:1", "x"});
    ASSERT_TRUE(sheet);
    EXPECT_EQ(cairo_image_surface_get_height(sheet.get()), layout.height);
    EXPECT_EQ(inked(sheet.get(), layout.footers[0]), 0);
    EXPECT_GT(inked(sheet.get(), layout.footers[1]), 0);
    EXPECT_GT(inked(sheet.get(), layout.footers[2]), 0);
    EXPECT_EQ(inked(sheet.get(), {0, layout.height - 24, layout.width, 24}), 0)
        << "the bottom margin";
}

} // namespace

namespace {

// What the preview keeps of a screenshot: 20x10 at a height of 40 is 80x40,
// its halves where they were.
TEST(ScaleToHeight, KeepsTheAspectAndTheOrientation) {
    const uint32_t blue = argb(10, 10, 200);
    const uint32_t white = argb(255, 255, 255);
    const Surface image = solid(20, 10, blue, white);
    const Surface scaled = preview::scaleToHeight(image.get(), 40);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(cairo_image_surface_get_width(scaled.get()), 80);
    EXPECT_EQ(cairo_image_surface_get_height(scaled.get()), 40);
    for (const int y : {0, 20, 39}) {
        EXPECT_EQ(pixel(scaled.get(), 0, y), blue);
        EXPECT_EQ(pixel(scaled.get(), 30, y), blue);
        EXPECT_EQ(pixel(scaled.get(), 50, y), white);
        EXPECT_EQ(pixel(scaled.get(), 79, y), white);
    }
}

} // namespace
