// Text drawn with pango: the font a UIFont maps to, the attributes of
// attributed text run by run, the lines a label allows, and where the block
// of lines sits in the view; and the drawing that labels, text fields and
// text views add to their classes.
#include "UITextDrawing.h"

#include "NSAttributedStringKeys.h"
#include "UILabel.h"
#include "UITextField.h"
#include "UITextHolder.h"
#include "UITextView.h"
#include "UIViewDrawing.h"
#include "UIViewDrawingRegistration.h"
#include "coregraphics/CGContextInternal.h"
#include "foundation/NSNumber.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <pango/pangocairo.h>
#include <string>
#include <string_view>

namespace {

// Owners of pango's handles: each releases its handle once, copying is
// not possible.
struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
struct FontDescriptionFree {
    void operator()(PangoFontDescription* description) const {
        pango_font_description_free(description);
    }
};
struct FontOptionsDestroy {
    void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};
using Layout = std::unique_ptr<PangoLayout, GObjectUnref>;
using FontDescription = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;
using FontOptions = std::unique_ptr<cairo_font_options_t, FontOptionsDestroy>;
struct AttrListUnref {
    void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};
using AttrList = std::unique_ptr<PangoAttrList, AttrListUnref>;

// UIKit's text view insets its text container by 8 points above and below
// and its line fragments by 5 points on either side.
constexpr CGFloat kTextViewInsetTop = 8;
constexpr CGFloat kTextViewInsetSide = 5;

enum class Placement { CentredVertically, FromTop };

// One block of text to draw, as the view that holds it asks for it.
struct TextBlock {
    std::string text;
    // When set, `text` is its string and every run carries a font (filled
    // in from `font`); runs without a colour of their own take `color`.
    Ref<NSAttributedString> attributed;
    Ref<UIFont> font;
    Ref<UIColor> color;
    NSTextAlignment alignment = NSTextAlignmentNatural;
    long maxLines = 1;         // 0 or less: as many as the text needs
    bool fitsBoxHeight = true; // lines past the box's height are left out
    Placement placement = Placement::CentredVertically;
    CGRect box{};
};

bool nameSays(std::string_view name, std::initializer_list<std::string_view> words) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(words.begin(), words.end(), [&](std::string_view word) {
        return lower.find(word) != std::string::npos;
    });
}

const char* familyFor(std::string_view name) {
    if (nameSays(name, {"mono", "courier", "menlo"})) {
        return "DejaVu Sans Mono";
    }
    if (nameSays(name, {"serif", "times", "georgia"}) && !nameSays(name, {"sans"})) {
        return "DejaVu Serif";
    }
    return "DejaVu Sans";
}

FontDescription describe(UIFont* font) {
    FontDescription description(pango_font_description_new());
    const std::string name = font && font->fontName() ? font->fontName()->text() : ".SFUIText";
    const double size = font ? font->pointSize() : 17.0;
    pango_font_description_set_family(description.get(), familyFor(name));
    pango_font_description_set_weight(
        description.get(), nameSays(name, {"bold"}) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description.get(), nameSays(name, {"italic", "oblique"})
                                                            ? PANGO_STYLE_ITALIC
                                                            : PANGO_STYLE_NORMAL);
    // Absolute: in the context's user units (points), whatever resolution
    // pango assumes for a point.
    pango_font_description_set_absolute_size(description.get(), std::max(size, 0.0) * PANGO_SCALE);
    return description;
}

PangoAlignment pangoAlignment(NSTextAlignment alignment) {
    switch (alignment) {
    case NSTextAlignmentCenter:
        return PANGO_ALIGN_CENTER;
    case NSTextAlignmentRight:
        return PANGO_ALIGN_RIGHT;
    default:
        return PANGO_ALIGN_LEFT;
    }
}

// Outlines unhinted and glyphs placed at their exact advances, so that text
// lands where its metrics say at every scale and on every machine.
void setUnhinted(PangoLayout* layout) {
    FontOptions options(cairo_font_options_create());
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options.get());
    pango_layout_context_changed(layout);
}

// The bottom, in pango units, of the layout's line `index` (0-based).
int bottomOfLine(PangoLayout* layout, int index) {
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    for (int i = 0; i < index && pango_layout_iter_next_line(iter); ++i) {
    }
    PangoRectangle logical{};
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    pango_layout_iter_free(iter);
    return logical.y + logical.height;
}

// Leaves out the lines past the block's limits; the last line kept ends
// with an ellipsis when text was left out. Pango counts a negative height
// per paragraph, so the limit is given as a height that ends at the last
// line allowed.
void limitLines(PangoLayout* layout, const TextBlock& block) {
    int limit = block.fitsBoxHeight ? static_cast<int>(block.box.size.height * PANGO_SCALE) : -1;
    const int lines = pango_layout_get_line_count(layout);
    if (block.maxLines > 0 && lines > block.maxLines) {
        const int bottom = bottomOfLine(layout, static_cast<int>(block.maxLines) - 1);
        limit = limit < 0 ? bottom : std::min(limit, bottom);
    }
    if (limit < 0) {
        return;
    }
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_height(layout, std::max(limit, 1));
}

bool setSourceColor(cairo_t* cr, UIColor* color) {
    CGFloat r = 0, g = 0, b = 0, a = 0;
    if (!color || !color->getRed(&r, &g, &b, &a)) {
        return false;
    }
    cairo_set_source_rgba(cr, r, g, b, a);
    return true;
}

// The byte offset in UTF-8 `text` of each UTF-16 index, and of the end:
// a four-byte sequence is two units (the second maps to the sequence's
// end), a stray byte one unit, as NSString counts them.
std::vector<guint> utf8Offsets(std::string_view text) {
    std::vector<guint> offsets;
    offsets.reserve(text.size() + 1);
    size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        size_t bytes = lead >= 0xF0 && lead <= 0xF7 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        bytes = std::min(bytes, text.size() - at);
        offsets.push_back(static_cast<guint>(at));
        if (bytes == 4) {
            offsets.push_back(static_cast<guint>(at + bytes));
        }
        at += bytes;
    }
    offsets.push_back(static_cast<guint>(text.size()));
    return offsets;
}

guint16 pangoComponent(CGFloat component) {
    return static_cast<guint16>(std::lround(std::clamp<CGFloat>(component, 0, 1) * 65535));
}

// Pango takes an alpha of 0 for "not set" (opaque); 1 of 65535 is the
// faintest it keeps, and adds nothing to an 8-bit pixel.
guint16 pangoAlpha(CGFloat alpha) {
    return std::max<guint16>(pangoComponent(alpha), 1);
}

void insertAttribute(PangoAttrList* list, PangoAttribute* attribute, guint start, guint end) {
    attribute->start_index = start;
    attribute->end_index = end;
    pango_attr_list_insert(list, attribute);
}

// A run's text colour as pango attributes; a colour without RGB components
// (a pattern) draws no ink, as for plain text.
void insertForeground(PangoAttrList* list, UIColor* color, guint start, guint end) {
    CGFloat r = 0, g = 0, b = 0, a = 0;
    const bool rgb = color && color->getRed(&r, &g, &b, &a);
    insertAttribute(
        list, pango_attr_foreground_new(pangoComponent(r), pangoComponent(g), pangoComponent(b)),
        start, end);
    insertAttribute(list, pango_attr_foreground_alpha_new(rgb ? pangoAlpha(a) : 1), start, end);
}

// A run's background colour; a clear one (or one without RGB components)
// fills nothing.
void insertBackground(PangoAttrList* list, UIColor* color, guint start, guint end) {
    CGFloat r = 0, g = 0, b = 0, a = 0;
    if (!color || !color->getRed(&r, &g, &b, &a) || !(a > 0)) {
        return;
    }
    insertAttribute(
        list, pango_attr_background_new(pangoComponent(r), pangoComponent(g), pangoComponent(b)),
        start, end);
    insertAttribute(list, pango_attr_background_alpha_new(pangoAlpha(a)), start, end);
}

// The text colour of a run: UIKit's key, else Core Text's.
UIColor* runColor(NSDictionary* attributes) {
    if (UIColor* color =
            objc_cast<UIColor>(attributes->objectForKey(NSForegroundColorAttributeName()).get())) {
        return color;
    }
    return objc_cast<UIColor>(attributes->objectForKey(kCTForegroundColorAttributeName()).get());
}

// A link is underlined unless the run says how it is underlined itself.
PangoUnderline runUnderline(NSDictionary* attributes) {
    if (NSNumber* style =
            objc_cast<NSNumber>(attributes->objectForKey(NSUnderlineStyleAttributeName()).get())) {
        const long long value = style->longLongValue();
        if ((value & 0x0F) == NSUnderlineStyleDouble) {
            return PANGO_UNDERLINE_DOUBLE;
        }
        return value & 0x0F ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE;
    }
    return attributes->objectForKey(NSLinkAttributeName()) ? PANGO_UNDERLINE_SINGLE
                                                           : PANGO_UNDERLINE_NONE;
}

// `fallback` colours the runs that have no colour of their own.
AttrList attributesOf(NSAttributedString* text, const std::string& utf8, UIColor* fallback) {
    AttrList list(pango_attr_list_new());
    const std::vector<guint> offsets = utf8Offsets(utf8);
    const unsigned long units = offsets.size() - 1;
    const unsigned long length = std::min(text->length(), units);
    for (unsigned long index = 0; index < length;) {
        NSRange run{};
        Ref<NSDictionary> attributes = text->attributesAtIndex(index, &run);
        const unsigned long end = std::clamp(NSMaxRange(run), index + 1, units);
        const guint from = offsets[index];
        const guint to = offsets[end];
        index = end;
        UIColor* color = runColor(attributes.get());
        insertForeground(list.get(), color ? color : fallback, from, to);
        insertBackground(
            list.get(),
            objc_cast<UIColor>(attributes->objectForKey(NSBackgroundColorAttributeName()).get()),
            from, to);
        if (UIFont* font =
                objc_cast<UIFont>(attributes->objectForKey(NSFontAttributeName()).get())) {
            FontDescription description = describe(font);
            insertAttribute(list.get(), pango_attr_font_desc_new(description.get()), from, to);
        }
        const PangoUnderline underline = runUnderline(attributes.get());
        if (underline != PANGO_UNDERLINE_NONE) {
            insertAttribute(list.get(), pango_attr_underline_new(underline), from, to);
        }
    }
    return list;
}

void drawBlock(cairo_t* cr, const TextBlock& block) {
    const CGRect box = block.box;
    if (block.text.empty() || !(box.size.width > 0)) {
        return;
    }
    AttrList attributes = block.attributed
                              ? attributesOf(block.attributed.get(), block.text, block.color.get())
                              : AttrList();
    if (!attributes && !setSourceColor(cr, block.color.get())) {
        return;
    }
    Layout layout(pango_cairo_create_layout(cr));
    setUnhinted(layout.get());
    FontDescription font = describe(block.font.get());
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_text(layout.get(), block.text.data(), static_cast<int>(block.text.size()));
    if (attributes) {
        pango_layout_set_attributes(layout.get(), attributes.get());
    }
    pango_layout_set_width(layout.get(), static_cast<int>(box.size.width * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout.get(), pangoAlignment(block.alignment));
    pango_layout_set_justify(layout.get(), block.alignment == NSTextAlignmentJustified);
    limitLines(layout.get(), block);

    PangoRectangle logical{};
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const double height = static_cast<double>(logical.height) / PANGO_SCALE;
    double y = box.origin.y;
    if (block.placement == Placement::CentredVertically) {
        y += (box.size.height - height) / 2;
    }
    cairo_move_to(cr, box.origin.x, y);
    pango_cairo_show_layout(cr, layout.get());
}

template <class Holder>
TextBlock blockOf(Holder* holder, CGRect box) {
    TextBlock block;
    Ref<NSString> text = holder->text();
    block.text = text ? text->text() : std::string();
    block.font = holder->font();
    block.color = UITextDrawnColor(holder);
    block.box = box;
    block.attributed = UITextFillAttributes(UITextMethods<Holder>::heldAttributedText(holder),
                                            block.color.get(), block.font.get());
    if (block.attributed) {
        block.text = block.attributed->string()->text();
    }
    return block;
}

// -[UILabel _nyx_drawContentInContext:bounds:]: the lines centred
// vertically in the bounds, aligned by textAlignment, as many as
// numberOfLines allows.
void drawLabel(UILabel* self, SEL, cairo_t* cr, CGRect bounds) {
    TextBlock block = blockOf(self, bounds);
    block.alignment = self->textAlignment();
    block.maxLines = self->numberOfLines();
    drawBlock(cr, block);
}

// -[UITextField _nyx_drawContentInContext:bounds:]: one line, centred
// vertically. The text starts right of the left view, as the field's text
// rect leaves that view its place.
void drawField(UITextField* self, SEL, cairo_t* cr, CGRect bounds) {
    CGRect textRect = bounds;
    if (Ref<UIView> left = self->leftView(); left && !left->isHidden()) {
        const CGRect frame = left->frame();
        const CGFloat inset =
            std::max(CGFloat(0), frame.origin.x + frame.size.width - bounds.origin.x);
        textRect.origin.x += inset;
        textRect.size.width = std::max(CGFloat(0), textRect.size.width - inset);
    }
    drawBlock(cr, blockOf(self, textRect));
}

// -[UITextView _nyx_drawContentInContext:bounds:]: every line from the top,
// inset as the text container is. The text scrolls with the content: it
// starts at the content's origin, not at the visible top.
void drawTextView(UITextView* self, SEL, cairo_t* cr, CGRect bounds) {
    const CGRect content = CGRectMake(kTextViewInsetSide, kTextViewInsetTop,
                                      bounds.size.width - 2 * kTextViewInsetSide,
                                      std::max(bounds.size.height, CGFloat(0)));
    TextBlock block = blockOf(self, content);
    block.maxLines = 0;
    block.fitsBoxHeight = false;
    block.placement = Placement::FromTop;
    drawBlock(cr, block);
}

} // namespace

void registerTextDrawing() {
    class_addMethod(UILabel::class_(), UIViewDrawContentSelector(), &drawLabel);
    class_addMethod(UITextField::class_(), UIViewDrawContentSelector(), &drawField);
    class_addMethod(UITextView::class_(), UIViewDrawContentSelector(), &drawTextView);
}

void UIDrawCentredLine(cairo_t* cr, std::string_view text, CGRect rect, UIFont* font,
                       UIColor* color) {
    TextBlock block;
    block.text = std::string(text);
    block.font = Ref<UIFont>(font);
    block.color = Ref<UIColor>(color);
    block.alignment = NSTextAlignmentCenter;
    block.box = rect;
    drawBlock(cr, block);
}

void UIDrawAttributedString(NSAttributedString* text, CGContextRef ctx, CGRect rect) {
    UIDrawAttributedStringAligned(text, ctx, rect, NSTextAlignmentNatural);
}

void UIDrawAttributedStringAligned(NSAttributedString* text, CGContextRef ctx, CGRect rect,
                                   NSTextAlignment alignment) {
    // Larger than any screen, small enough that pango's units stay in an int.
    constexpr CGFloat kLargest = 100000;
    const bool usable = std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) &&
                        rect.size.width > 0 && rect.size.height > 0 &&
                        rect.size.width <= kLargest && rect.size.height <= kLargest;
    if (!text || !ctx || !usable || text->length() == 0) {
        return;
    }
    cg::ContextCairo layer(ctx);
    cairo_t* cr = layer.cairo();
    if (!cr) {
        return;
    }
    TextBlock block;
    block.font = UIFont::fontWithName(NSString::make("Helvetica"), 12.0);
    block.color = UIColor::blackColor();
    // Core Text's colour key counts here, so the colour is not filled in.
    block.attributed = UITextFillAttributes(text, nullptr, block.font.get());
    block.text = block.attributed->string()->text();
    block.maxLines = 0;
    block.placement = Placement::FromTop;
    block.alignment = alignment;
    block.box = rect;
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cr);
    drawBlock(cr, block);
}
