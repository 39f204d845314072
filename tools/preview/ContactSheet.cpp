// Layout and drawing of the contact sheet.
#include "ContactSheet.h"

#include <algorithm>
#include <pango/pangocairo.h>

namespace preview {
namespace {

// Computes the sheet's geometry in whole pixels and draws scaled screenshots and captions into it
// with cairo and pango. layoutSheet works from sizes alone and refuses a sheet that is too large
// before an image is allocated; drawSheet then follows its rectangles, so the images and captions
// passed to it need the same rows and columns as the sizes had. Layout and scaleToHeight share one
// rounding rule, and an image already scaled to the cell height keeps its width when it is laid
// out again. The height passed in must not be zero. For example, 1170x2532 at 640 high becomes
// (748800 + 1266) / 2532 = 296 wide, where plain truncation would give 295.
int scaledWidth(const Size& s, int cellHeight) {
    const long long w = (static_cast<long long>(s.width) * cellHeight + s.height / 2) / s.height;
    return static_cast<int>(std::clamp<long long>(w, 1, kMaxSheetSide));
}

// Releases any GObject pango hands out: layouts, contexts, font maps.
struct ObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};
struct FontRelease {
    void operator()(PangoFontDescription* f) const { pango_font_description_free(f); }
};

void drawCaption(cairo_t* cr, PangoContext* context, const Rect& r, const std::string& text) {
    // This takes over the target's transformation and font options, and comes before the layout is
    // made so that the layout measures with them.
    pango_cairo_update_context(cr, context);
    std::unique_ptr<PangoLayout, ObjectRelease> layout(pango_layout_new(context));
    std::unique_ptr<PangoFontDescription, FontRelease> font(
        pango_font_description_from_string("DejaVu Sans"));
    // An absolute size is in device units, so the text is 15 pixels high whatever resolution the
    // font map assumes.
    pango_font_description_set_absolute_size(font.get(), 15 * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font.get());
    // Ellipsizing and centring both work against this width; without it the layout would be as
    // wide as its text.
    pango_layout_set_width(layout.get(), r.width * PANGO_SCALE);
    pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
    int textWidth = 0;
    int textHeight = 0;
    pango_layout_get_pixel_size(layout.get(), &textWidth, &textHeight);
    cairo_save(cr);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, kCaptionGrey, kCaptionGrey, kCaptionGrey);
    // Text 18 pixels high in a caption of 28 starts 5 pixels down. Taller text starts above the
    // rectangle, and the clip cuts it off.
    cairo_move_to(cr, r.x, r.y + (r.height - textHeight) / 2);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

// The image fills the rectangle exactly; its edges are padded rather than
// faded into transparency by the filter.
void drawImage(cairo_t* cr, const Rect& r, cairo_surface_t* image) {
    const int w = cairo_image_surface_get_width(image);
    const int h = cairo_image_surface_get_height(image);
    cairo_save(cr);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    // The clip is set while coordinates are still the sheet's pixels. It also bounds the paint
    // below, which with padded edges would otherwise cover the whole sheet.
    cairo_clip(cr);
    // Translation before scaling keeps the offset in sheet pixels; the other way round it would be
    // scaled too.
    cairo_translate(cr, r.x, r.y);
    cairo_scale(cr, static_cast<double>(r.width) / w, static_cast<double>(r.height) / h);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace

Surface scaleToHeight(cairo_surface_t* image, int height) {
    const Size size{cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)};
    const Rect r{0, 0, scaledWidth(size, height), height};
    Surface scaled = makeImage(r.width, r.height);
    // When makeImage fails, the empty surface is passed on as the answer.
    if (scaled) {
        const Context cr(cairo_create(scaled.get()));
        drawImage(cr.get(), r, image);
        cairo_surface_flush(scaled.get());
    }
    return scaled;
}

SheetLayout layoutSheet(const std::vector<std::vector<std::optional<Size>>>& sizes, int cellHeight,
                        bool footers) {
    SheetLayout layout;
    const size_t rows = sizes.size();
    // The first row sets the number of columns, and the loops index every other row up to it, so a
    // shorter row would be read past its end.
    const size_t columns = rows ? sizes.front().size() : 0;
    std::vector<int> columnWidth(columns, 0);
    for (const auto& row : sizes) {
        for (size_t c = 0; c < columns; ++c) {
            // A size with a zero side counts as no image, which also keeps scaledWidth from
            // dividing by zero.
            if (row[c] && row[c]->width > 0 && row[c]->height > 0) {
                columnWidth[c] = std::max(columnWidth[c], scaledWidth(*row[c], cellHeight));
            }
        }
    }
    // Sums are kept in long long so that a very large sheet is measured and refused rather than
    // overflowing. Two columns 296 wide give 48 + 16 + 592 = 656.
    long long width = 2LL * kMargin + kGap * static_cast<long long>(columns ? columns - 1 : 0);
    for (int& w : columnWidth) {
        // Zero still marks a column in which no row had an image; it gets half the cell height,
        // 320 for 640.
        w = w ? w : cellHeight / 2;
        width += w;
    }
    const long long height =
        2LL * kMargin + static_cast<long long>(rows) * (kCaptionHeight + cellHeight) +
        kGap * static_cast<long long>(rows ? rows - 1 : 0) + (footers ? kCaptionHeight : 0);
    // The area is multiplied only when both sides are within the bound. On refusal the layout
    // holds the error alone, with no rectangles.
    if (width > kMaxSheetSide || height > kMaxSheetSide || width * height > kMaxSheetPixels) {
        layout.error = "the contact sheet would be " + std::to_string(width) + "x" +
                       std::to_string(height) +
                       " pixels, more than can be drawn; narrow it with --theme or --screen";
        return layout;
    }
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(height);
    int y = kMargin;
    for (const auto& row : sizes) {
        std::vector<Rect>& images = layout.images.emplace_back();
        std::vector<Rect>& captions = layout.captions.emplace_back();
        int x = kMargin;
        for (size_t c = 0; c < columns; ++c) {
            captions.push_back({x, y, columnWidth[c], kCaptionHeight});
            Rect image{x, y + kCaptionHeight, 0, cellHeight};
            if (row[c] && row[c]->width > 0 && row[c]->height > 0) {
                image.width = scaledWidth(*row[c], cellHeight);
                // An image 201 wide in a column of 296 is moved right by 95 / 2 = 47.
                image.x = x + (columnWidth[c] - image.width) / 2;
            }
            images.push_back(image);
            x += columnWidth[c] + kGap;
        }
        y += kCaptionHeight + cellHeight + kGap;
    }
    // The loop leaves y one gap past the last row. Taking it back puts the footers right under the
    // images, as the height above counts them: two rows of 640 end at 1376, the footers at 1404,
    // and the margin brings 1428.
    const int footerTop = rows ? y - kGap : y;
    int x = kMargin;
    for (size_t c = 0; footers && c < columns; ++c) {
        layout.footers.push_back({x, footerTop, columnWidth[c], kCaptionHeight});
        x += columnWidth[c] + kGap;
    }
    return layout;
}

Surface drawSheet(const SheetLayout& layout,
                  const std::vector<std::vector<cairo_surface_t*>>& images,
                  const std::vector<std::vector<std::string>>& captions,
                  const std::vector<std::string>& footers) {
    Surface sheet = makeImage(layout.width, layout.height);
    if (!sheet) {
        return {};
    }
    const Context cr(cairo_create(sheet.get()));
    cairo_set_source_rgb(cr.get(), kBackgroundGrey, kBackgroundGrey, kBackgroundGrey);
    cairo_paint(cr.get());
    // A font map of the sheet's own rather than pango's process-wide one:
    // the fonts it opens are released with it, once the captions are drawn.
    const std::unique_ptr<PangoFontMap, ObjectRelease> fonts(pango_cairo_font_map_new());
    // Declared after the font map, so it is released before it.
    const std::unique_ptr<PangoContext, ObjectRelease> context(
        pango_font_map_create_context(fonts.get()));
    for (size_t r = 0; r < layout.images.size(); ++r) {
        for (size_t c = 0; c < layout.images[r].size(); ++c) {
            // A missing image leaves the background showing, while its caption is still drawn.
            if (images[r][c] && layout.images[r][c].width > 0) {
                drawImage(cr.get(), layout.images[r][c], images[r][c]);
            }
            drawCaption(cr.get(), context.get(), layout.captions[r][c], captions[r][c]);
        }
    }
    for (size_t c = 0; c < layout.footers.size() && c < footers.size(); ++c) {
        drawCaption(cr.get(), context.get(), layout.footers[c], footers[c]);
    }
    // Pending drawing must reach the pixels before anyone reads them directly, as the PNG encoder
    // does.
    cairo_surface_flush(sheet.get());
    return sheet;
}

} // namespace preview

#if defined(__SANITIZE_ADDRESS__)
// fontconfig loses a few hundred bytes while it parses its own configuration
// files, once per process, whoever asks for a font first. LeakSanitizer
// would fail every program that draws a caption for it; the leak is not
// ours and nothing of ours is hidden by naming that library alone.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by name and takes each line as a rule; "leak:" drops
    // leaks whose stack passes through a matching module.
    return "leak:libfontconfig.so\n";
}
// Without the summary of what was suppressed, which would otherwise end
// every run's standard error.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif
