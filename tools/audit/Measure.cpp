// The text report read within bounds, and the pixels beneath each text.
#include "Measure.h"

#include "objc/UniqueFd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fcntl.h>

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

const Node* entry(const Node& dictionary, std::string_view key) {
    for (const auto& [name, value] : dictionary.dictionary()) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

std::string stringOf(const Node& dictionary, std::string_view key) {
    const Node* n = entry(dictionary, key);
    return n && n->kind() == Kind::String ? n->string() : "";
}

std::optional<double> realOf(const Node& dictionary, std::string_view key) {
    const Node* n = entry(dictionary, key);
    if (!n) {
        return std::nullopt;
    }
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
    if (!opacity || r.width < 0 || r.height < 0) {
        return std::nullopt;
    }
    r.colour.alpha = std::clamp(r.colour.alpha * *opacity, 0.0, 1.0);
    return r;
}

TextReport refused(std::string why) {
    TextReport report;
    report.error = std::move(why);
    return report;
}

struct Image {
    const unsigned char* data = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
};

Image imageOf(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    return {cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface),
            cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
}

uint32_t wordAt(const Image& image, int x, int y) {
    return reinterpret_cast<const uint32_t*>(image.data + static_cast<size_t>(y) *
                                                              static_cast<size_t>(image.stride))[x];
}

// A pixel as a person sees it: premultiplied components are the colour
// over black, the screen's own colour.
Rgb pixelAt(const Image& image, int x, int y) {
    const uint32_t word = wordAt(image, x, y);
    return {((word >> 16) & 0xFF) / 255.0, ((word >> 8) & 0xFF) / 255.0, (word & 0xFF) / 255.0};
}

// The text judged over each background pixel; the judgement nine in ten
// of them reach.
PairJudgement lowShare(const TextReading& r, const std::vector<Rgb>& beneath) {
    std::vector<PairJudgement> each;
    each.reserve(beneath.size());
    for (const Rgb& b : beneath) {
        each.push_back(judge(r.colour.rgb, r.colour.alpha, b));
    }
    std::sort(each.begin(), each.end(),
              [](const PairJudgement& a, const PairJudgement& b) { return a.ratio < b.ratio; });
    return each[static_cast<size_t>(kLowShare * static_cast<double>(each.size() - 1))];
}

MeasuredText measure(const TextReading& r, const Image& shown, const Image& bare) {
    MeasuredText m;
    m.reading = r;
    const int left = std::max(0, static_cast<int>(std::floor(r.x)));
    const int top = std::max(0, static_cast<int>(std::floor(r.y)));
    const int right = std::min(bare.width, static_cast<int>(std::ceil(r.x + r.width)));
    const int bottom = std::min(bare.height, static_cast<int>(std::ceil(r.y + r.height)));
    std::vector<Rgb> glyphs;
    std::vector<Rgb> frame;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const Rgb beneath = pixelAt(bare, x, y);
            frame.push_back(beneath);
            if (wordAt(shown, x, y) != wordAt(bare, x, y)) {
                glyphs.push_back(beneath);
            }
        }
    }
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
    m.visible = m.judgement.ratio < 1.1;
    return m;
}

} // namespace

TextReport readTextReport(const std::string& path) {
    const files::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    const std::optional<Node> root =
        fd ? nyx::plist::readFd(fd.get(), kReportLimits) : std::nullopt;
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
    if (texts->array().size() > kMaxReportedTexts) {
        return refused("the text report " + path + " lists more than " +
                       std::to_string(kMaxReportedTexts) + " texts");
    }
    report.width = static_cast<int>(std::clamp(*width, 0.0, 1e6));
    report.height = static_cast<int>(std::clamp(*height, 0.0, 1e6));
    for (const Node& text : texts->array()) {
        std::optional<TextReading> reading = readingOf(text);
        if (!reading) {
            return refused("the text report " + path +
                           " holds a text without a usable frame "
                           "or colour");
        }
        report.texts.push_back(std::move(*reading));
    }
    return report;
}

std::vector<MeasuredText> measureTexts(const TextReport& report, cairo_surface_t* shown,
                                       cairo_surface_t* bare) {
    const Image a = imageOf(shown);
    const Image b = imageOf(bare);
    std::vector<MeasuredText> measured;
    if (!a.data || !b.data || a.width != b.width || a.height != b.height) {
        return measured;
    }
    for (const TextReading& r : report.texts) {
        measured.push_back(measure(r, a, b));
    }
    return measured;
}

} // namespace audit
