// Text drawn with pango: the font a UIFont maps to, the attributes of
// attributed text run by run, the lines a label allows, and where the block
// of lines sits in the view; and the drawing that labels, text fields and
// text views add to their classes.
#include "UITextDrawing.h"

#include "NSAttributedStringKeys.h"
#include "UILabel.h"
#include "UITextField.h"
#include "UITextHolder.h"
#include "UITextRecording.h"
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

// The colour a pango run is drawn in: its foreground attributes, else the
// block's colour (plain text, drawn in the context's source).
void runColour(PangoLayoutRun* run, const TextBlock& block, UITextRun& out) {
    CGFloat r = 0, g = 0, b = 0, a = 1;
    if (block.color && block.color->getRed(&r, &g, &b, &a)) {
        out.red = r, out.green = g, out.blue = b, out.alpha = a;
    }
    for (GSList* l = run->item->analysis.extra_attrs; l; l = l->next) {
        const auto* attribute = static_cast<const PangoAttribute*>(l->data);
        if (attribute->klass->type == PANGO_ATTR_FOREGROUND) {
            const PangoColor& c = reinterpret_cast<const PangoAttrColor*>(attribute)->color;
            out.red = c.red / 65535.0, out.green = c.green / 65535.0, out.blue = c.blue / 65535.0;
        } else if (attribute->klass->type == PANGO_ATTR_FOREGROUND_ALPHA) {
            out.alpha = reinterpret_cast<const PangoAttrInt*>(attribute)->value / 65535.0;
        }
    }
}

// The rectangle of user space (x0, y0)-(x1, y1) on the outermost surface:
// the bounds of its corners.
CGRect onSurface(cairo_t* cr, double x0, double y0, double x1, double y1) {
    const cairo_matrix_t toSurface = uitext::toSurface();
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const double cx : {x0, x1}) {
        for (const double cy : {y0, y1}) {
            double px = cx;
            double py = cy;
            cairo_user_to_device(cr, &px, &py);
            cairo_matrix_transform_point(&toSurface, &px, &py);
            left = std::min(left, px), right = std::max(right, px);
            top = std::min(top, py), bottom = std::max(bottom, py);
        }
    }
    return CGRectMake(left, top, right - left, bottom - top);
}

// The part of a run's ink rectangle (pango units from the layout's
// top-left corner at (x, y) of the user space) that the context's clip
// lets show, on the outermost surface; empty when none does.
CGRect surfaceRect(cairo_t* cr, double x, double y, const PangoRectangle& ink) {
    const double x0 = x + static_cast<double>(ink.x) / PANGO_SCALE;
    const double y0 = y + static_cast<double>(ink.y) / PANGO_SCALE;
    double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    const double left = std::max(x0, cx0);
    const double top = std::max(y0, cy0);
    const double right = std::min(x0 + static_cast<double>(ink.width) / PANGO_SCALE, cx1);
    const double bottom = std::min(y0 + static_cast<double>(ink.height) / PANGO_SCALE, cy1);
    if (!(right > left) || !(bottom > top)) {
        return CGRectZero;
    }
    return onSurface(cr, left, top, right, bottom);
}

// Cut at a character's start, so that the text stays UTF-8.
void appendCut(std::string& out, std::string_view text) {
    size_t room = kMaxRecordedTextBytes > out.size() ? kMaxRecordedTextBytes - out.size() : 0;
    if (text.size() > room) {
        while (room > 0 && (static_cast<unsigned char>(text[room]) & 0xC0) == 0x80) {
            --room;
        }
        text = text.substr(0, room);
    }
    out.append(text);
}

CGRect unionOf(CGRect a, CGRect b) {
    const CGFloat left = std::min(a.origin.x, b.origin.x);
    const CGFloat top = std::min(a.origin.y, b.origin.y);
    const CGFloat right = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const CGFloat bottom = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return CGRectMake(left, top, right - left, bottom - top);
}

bool sameColour(const UITextRun& a, const UITextRun& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// Each run of the laid-out block with ink, drawn with the layout's top-left
// corner at (x, y); runs of one line in one colour become one.
void recordRuns(cairo_t* cr, PangoLayout* layout, const TextBlock& block, double x, double y,
                UITextRecorder& recorder) {
    UIView* view = uitext::currentView();
    UITextRun base;
    if (view) {
        base.viewClass = class_getName(object_getClass(view));
        Ref<NSString> identifier = view->accessibilityIdentifier();
        base.identifier = identifier ? identifier->text() : "";
    }
    base.opacity = uitext::currentOpacity();
    const std::string_view text = pango_layout_get_text(layout);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    bool sameLine = false;
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        if (!run) {
            sameLine = false;
            continue;
        }
        PangoRectangle ink{};
        pango_layout_iter_get_run_extents(iter, &ink, nullptr);
        if (ink.width <= 0 || ink.height <= 0) {
            continue;
        }
        UITextRun recorded = base;
        runColour(run, block, recorded);
        if (uitext::currentlyInverted()) {
            recorded.red = 1 - recorded.red;
            recorded.green = 1 - recorded.green;
            recorded.blue = 1 - recorded.blue;
        }
        recorded.frame = surfaceRect(cr, x, y, ink);
        if (!(recorded.frame.size.width > 0)) {
            continue; // cut away by the clip
        }
        const auto offset = static_cast<size_t>(std::max(run->item->offset, 0));
        const auto length = static_cast<size_t>(std::max(run->item->length, 0));
        const std::string_view characters =
            offset < text.size() ? text.substr(offset, length) : std::string_view();
        const bool merges =
            sameLine && !recorder.runs().empty() && sameColour(recorder.runs().back(), recorded);
        if (merges) {
            UITextRun last = recorder.runs().back();
            last.frame = unionOf(last.frame, recorded.frame);
            appendCut(last.text, characters);
            recorder.replaceLast(std::move(last));
        } else {
            appendCut(recorded.text, characters);
            recorder.add(std::move(recorded));
        }
        sameLine = true;
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
}

// Leaves the ink of the layout's text out and keeps what else it draws (run
// backgrounds): every run's foreground at pango's faintest alpha, which adds
// nothing to an 8-bit pixel. False when the layout draws nothing but ink.
bool hideInk(PangoLayout* layout, PangoAttrList* attributes) {
    if (!attributes) {
        return false;
    }
    AttrList hidden(pango_attr_list_copy(attributes));
    PangoAttribute* faint = pango_attr_foreground_alpha_new(1);
    faint->start_index = 0;
    faint->end_index = G_MAXUINT;
    pango_attr_list_change(hidden.get(), faint);
    pango_layout_set_attributes(layout, hidden.get());
    return true;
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
    if (UITextRecorder* recorder = UITextRecorder::active()) {
        recordRuns(cr, layout.get(), block, box.origin.x, y, *recorder);
        if (recorder->hidesInk() && !hideInk(layout.get(), attributes.get())) {
            return;
        }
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
