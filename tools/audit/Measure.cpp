// The text report read within bounds, and the pixels beneath each text.
#include "Measure.h"

#include "objc/UniqueFd.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>

namespace audit {
namespace {

using contrast::Rgb;
using nyx::plist::Kind;
using nyx::plist::Node;

// A report lists a few hundred texts in a few hundred KiB.
constexpr nyx::plist::Limits kReportLimits{
    .maxBytes = size_t{8} << 20, .maxDepth = 8, .maxNodes = size_t{256} << 10};

// The share of a text's glyph pixels whose ratio its figure must not exceed.
constexpr double kLowShare = 0.1;

// Returns the first entry called `key`, or nullptr when there is none. The pointer aims into the
// node passed in, so use it only while that node lives. Callers check beforehand that the node is
// a dictionary.
const Node* entry(const Node& dictionary, std::string_view key) {
    for (const auto& [name, value] : dictionary.dictionary()) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

// A missing key and a value of another kind both read as an empty string, so the names and
// characters of a text never cause a report to be refused; only its numbers do.
std::string stringOf(const Node& dictionary, std::string_view key) {
    const Node* n = entry(dictionary, key);
    return n && n->kind() == Kind::String ? n->string() : "";
}

std::optional<double> realOf(const Node& dictionary, std::string_view key) {
    const Node* n = entry(dictionary, key);
    if (!n) {
        return std::nullopt;
    }
    // NaN and infinities stop here. NaN would pass the `width < 0` test in readingOf, and its
    // conversion to int in spanOf would be undefined.
    if (n->kind() == Kind::Real && std::isfinite(n->real())) {
        return n->real();
    }
    if (n->kind() == Kind::Integer && !n->isUnsigned()) {
        return static_cast<double>(n->integer());
    }
    return std::nullopt;
}

std::optional<TextReading> readingOf(const Node& text) {
    if (text.kind() != Kind::Dictionary) {
        return std::nullopt;
    }
    TextReading r;
    r.viewClass = stringOf(text, "class");
    r.identifier = stringOf(text, "identifier");
    r.text = stringOf(text, "text");
    // The two arrays are paired by index: a new number needs its member and its key at the same
    // position in both. One missing or unusable value refuses the whole text.
    double* geometry[] = {&r.x,
                          &r.y,
                          &r.width,
                          &r.height,
                          &r.colour.rgb.red,
                          &r.colour.rgb.green,
                          &r.colour.rgb.blue,
                          &r.colour.alpha};
    const char* keys[] = {"x", "y", "width", "height", "red", "green", "blue", "alpha"};
    for (size_t i = 0; i < std::size(keys); ++i) {
        const std::optional<double> v = realOf(text, keys[i]);
        if (!v) {
            return std::nullopt;
        }
        *geometry[i] = *v;
    }
    const std::optional<double> opacity = realOf(text, "opacity");
    // A zero width or height is accepted and merely covers few pixels or none; a position left of
    // or above the picture is accepted too, since spanOf crops it.
    if (!opacity || r.width < 0 || r.height < 0) {
        return std::nullopt;
    }
    // The colour's alpha and the views' opacity multiply: 0.8 at opacity 0.5 is judged at 0.4.
    r.colour.alpha = std::clamp(r.colour.alpha * *opacity, 0.0, 1.0);
    return r;
}

// Starts from a fresh report, so texts gathered before the failure are dropped and the caller gets
// the error alone.
TextReport refused(std::string why) {
    TextReport report;
    report.error = std::move(why);
    return report;
}

// Borrows the surface's memory: the surface must outlive it. The stride counts bytes, not pixels.
struct Image {
    const unsigned char* data = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
};

Image imageOf(cairo_surface_t* surface) {
    // Cairo may hold drawing back; the flush must come before the pixels are read directly. A
    // surface that is not an image gives null data, which measureTexts refuses.
    cairo_surface_flush(surface);
    return {cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface),
            cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
}

// The row is found in bytes and the column in 32-bit words: with a stride of 400, pixel (3, 2)
// lies at byte 2 * 400 + 3 * 4 = 812. Nothing is checked here; callers keep x and y within
// spanOf's result.
uint32_t wordAt(const Image& image, int x, int y) {
    return reinterpret_cast<const uint32_t*>(image.data + static_cast<size_t>(y) *
                                                              static_cast<size_t>(image.stride))[x];
}

// A pixel as a person sees it: premultiplied components are the colour
// over black, the screen's own colour.
Rgb colourOf(uint32_t word) {
    // The alpha byte at the top is ignored: 0xFF804020 gives 128/255, 64/255 and 32/255, about
    // 0.50, 0.25 and 0.13.
    return {((word >> 16) & 0xFF) / 255.0, ((word >> 8) & 0xFF) / 255.0, (word & 0xFF) / 255.0};
}

// The pixels of a frame: from its left and top edges rounded down to its
// right and bottom ones rounded up, within the image.
struct Span {
    // Right and bottom are exclusive, as the loops in measure expect.
    int left = 0, top = 0, right = 0, bottom = 0;
    size_t pixels() const {
        return right > left && bottom > top
                   ? static_cast<size_t>(right - left) * static_cast<size_t>(bottom - top)
                   : 0;
    }
};

Span spanOf(const TextReading& r, const Image& image) {
    // Clamps while the value is still a double, because converting one outside int's range is
    // undefined. In an image 100 wide, x = 10.4 with width 5.2 gives 10 to 16, six columns; a
    // frame wholly outside gives an empty span.
    const auto within = [](double v, int most) {
        return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(most)));
    };
    return {within(std::floor(r.x), image.width), within(std::floor(r.y), image.height),
            within(std::ceil(r.x + r.width), image.width),
            within(std::ceil(r.y + r.height), image.height)};
}

// The text judged over each of the pixels beneath it; the judgement nine
// in ten of them reach.
PairJudgement lowShare(const TextReading& r, const std::vector<uint32_t>& beneath) {
    // Pairs order by ratio first and by pixel word on a tie, so the pixel chosen does not depend
    // on the order of the input.
    std::vector<std::pair<float, uint32_t>> ratios;
    ratios.reserve(beneath.size());
    for (const uint32_t word : beneath) {
        const Rgb b = colourOf(word);
        const Rgb seen = contrast::composite(r.colour.rgb, r.colour.alpha, b);
        ratios.emplace_back(static_cast<float>(contrast::contrastRatio(seen, b)), word);
    }
    // `beneath` must not be empty, or size() - 1 would wrap round. The index is rounded down: 200
    // pixels give 0.1 * 199 = 19.9, so position 19, with 19 pixels ordered before it; 5 pixels
    // give position 0, the lowest ratio.
    const auto nth = ratios.begin() + static_cast<std::ptrdiff_t>(
                                          kLowShare * static_cast<double>(ratios.size() - 1));
    // Only the element at `nth` has to be in its sorted place, which costs less than a full sort.
    std::nth_element(ratios.begin(), nth, ratios.end());
    // Judges the chosen pixel afresh, which gives the ratio in double precision along with the Lc
    // and the level.
    return judge(r.colour.rgb, r.colour.alpha, colourOf(nth->second));
}

MeasuredText measure(const TextReading& r, const Image& shown, const Image& bare) {
    MeasuredText m;
    m.reading = r;
    const Span span = spanOf(r, bare);
    std::vector<uint32_t> glyphs;
    std::vector<uint32_t> frame;
    frame.reserve(span.pixels());
    for (int y = span.top; y < span.bottom; ++y) {
        for (int x = span.left; x < span.right; ++x) {
            const uint32_t beneath = wordAt(bare, x, y);
            frame.push_back(beneath);
            // Any difference in the word counts, alpha included. Both lists keep the pixel of the
            // bare picture, since that is the surface the text is judged on.
            if (wordAt(shown, x, y) != beneath) {
                glyphs.push_back(beneath);
            }
        }
    }
    // A frame of no size or wholly outside the picture ends here, as lowShare needs at least one
    // pixel.
    if (frame.empty()) {
        m.visible = false;
        return m;
    }
    m.glyphPixels = glyphs.size();
    if (!glyphs.empty()) {
        m.judgement = lowShare(r, glyphs);
        return m;
    }
    // Nothing of the text shows: either something is drawn over it, or it
    // is drawn in the colour of what lies beneath it.
    m.judgement = lowShare(r, frame);
    // Below 1.1 the colour itself explains why nothing shows, so the text stays visible with zero
    // glyph pixels; at 4.5, say, it would have shown, so it counts as covered. The judgement is
    // kept either way.
    m.visible = m.judgement.ratio < 1.1;
    return m;
}

} // namespace

TextReport readTextReport(const std::string& path) {
    // Not blocking on a pipe put in the file's place; only a regular file
    // is read.
    const files::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st {};
    // The check is made on the open descriptor, not on the path, so the file examined is the very
    // one that is read.
    const bool regular = fd && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
    const std::optional<Node> root =
        regular ? nyx::plist::readFd(fd.get(), kReportLimits) : std::nullopt;
    if (!root || root->kind() != Kind::Dictionary) {
        return refused("the text report " + path + " cannot be read as a property list");
    }
    TextReport report;
    const std::optional<double> width = realOf(*root, "width");
    const std::optional<double> height = realOf(*root, "height");
    const Node* texts = entry(*root, "texts");
    if (!width || !height || !texts || texts->kind() != Kind::Array) {
        return refused("the text report " + path + " has no size or no texts");
    }
    // The count is checked before any text is converted, so an overlong list costs no further
    // work.
    if (texts->array().size() > kMaxReportedTexts) {
        return refused("the text report " + path + " lists more than " +
                       std::to_string(kMaxReportedTexts) + " texts");
    }
    // Clamped before the conversion, which then always fits an int and drops the fraction.
    report.width = static_cast<int>(std::clamp(*width, 0.0, 1e6));
    report.height = static_cast<int>(std::clamp(*height, 0.0, 1e6));
    for (const Node& text : texts->array()) {
        std::optional<TextReading> reading = readingOf(text);
        // One unusable text refuses the report as a whole; a shorter list would pass for a
        // complete one.
        if (!reading) {
            return refused("the text report " + path +
                           " holds a text without a usable frame "
                           "or colour");
        }
        report.texts.push_back(std::move(*reading));
    }
    return report;
}

MeasuredTexts measureTexts(const TextReport& report, cairo_surface_t* shown,
                           cairo_surface_t* bare) {
    MeasuredTexts result;
    const Image a = imageOf(shown);
    const Image b = imageOf(bare);
    // wordAt relies on this: measure takes its span from the bare picture and reads both pictures
    // with it.
    if (!a.data || !b.data || a.width != b.width || a.height != b.height) {
        result.error = "the two pictures of the screen differ in size";
        return result;
    }
    const size_t imagePixels = static_cast<size_t>(b.width) * static_cast<size_t>(b.height);
    // A picture of 1000 by 2000 allows 4 * 2,000,000 = 8,000,000 pixels; above 4,194,304 pixels of
    // picture the fixed cap of 16,777,216 takes over.
    const size_t budget = std::min(kFramesPerPicture * imagePixels, kMaxMeasuredPixels);
    size_t total = 0;
    for (const TextReading& r : report.texts) {
        // Counts frames after cropping to the picture, and overlapping ones once for each text,
        // which is the work measure will do.
        total += spanOf(r, b).pixels();
    }
    if (total > budget) {
        result.error = "the texts' frames cover " + std::to_string(total) +
                       " pixels, more than the " + std::to_string(budget) +
                       " a screen's texts can cover";
        return result;
    }
    for (const TextReading& r : report.texts) {
        result.texts.push_back(measure(r, a, b));
    }
    return result;
}

} // namespace audit
