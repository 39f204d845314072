// The plain-document scanner. Every check errs towards declining: a document
// it accepts must be one expat accepts with the same events, so whatever
// XML allows but the scanner does not check is left to expat.
#include "XmlScanner.h"

#include <array>
#include <vector>

namespace nyx::plist::detail {
namespace {

constexpr std::string_view kElementNames[] = {"plist", "array", "dict", "key",  "string", "integer",
                                              "real",  "date",  "data", "true", "false"};

// The declarations writers put first; anything else starting with "<?" is
// expat's to read.
constexpr std::string_view kDeclarations[] = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    "<?xml version=\"1.0\"?>",
};

constexpr std::string_view kRootVersion = "version=\"1.0\"";

bool isXmlSpace(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Bytes that end a name in a tag.
constexpr std::array<bool, 256> kNameStops = [] {
    std::array<bool, 256> stops{};
    for (const uint8_t c : {' ', '\t', '\n', '\r', '/', '>'}) {
        stops[c] = true;
    }
    return stops;
}();

// Bytes that end a run of plain text: markup and references, bytes that
// start a multi-byte character (validated one by one), and bytes the
// scanner leaves to expat: controls (a carriage return, which XML turns into
// a line feed, among them), '>' (which might close "]]>") and DEL.
constexpr std::array<bool, 256> kTextStops = [] {
    std::array<bool, 256> stops{};
    for (int c = 0; c < 256; ++c) {
        stops[static_cast<size_t>(c)] =
            (c < 0x20 && c != '\t' && c != '\n') || c == '<' || c == '&' || c == '>' || c >= 0x7f;
    }
    return stops;
}();

// The length of the UTF-8 sequence at `p` when it is a character XML
// carries (not a surrogate, U+FFFE or U+FFFF, nor an overlong form), else 0.
size_t characterLength(const uint8_t* p, const uint8_t* end) {
    const auto within = [](uint8_t byte, uint8_t low, uint8_t high) {
        return byte >= low && byte <= high;
    };
    const size_t left = static_cast<size_t>(end - p);
    const uint8_t lead = p[0];
    if (lead >= 0xc2 && lead <= 0xdf) {
        return left >= 2 && within(p[1], 0x80, 0xbf) ? 2 : 0;
    }
    if (lead >= 0xe0 && lead <= 0xef) {
        const uint8_t low = lead == 0xe0 ? 0xa0 : 0x80;
        const uint8_t high = lead == 0xed ? 0x9f : 0xbf;
        if (left < 3 || !within(p[1], low, high) || !within(p[2], 0x80, 0xbf)) {
            return 0;
        }
        return lead == 0xef && p[1] == 0xbf && p[2] >= 0xbe ? 0 : 3;
    }
    if (lead >= 0xf0 && lead <= 0xf4) {
        const uint8_t low = lead == 0xf0 ? 0x90 : 0x80;
        const uint8_t high = lead == 0xf4 ? 0x8f : 0xbf;
        return left >= 4 && within(p[1], low, high) && within(p[2], 0x80, 0xbf) &&
                       within(p[3], 0x80, 0xbf)
                   ? 4
                   : 0;
    }
    return 0;
}

bool isXmlCharacter(uint32_t c) {
    return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xd7ff) ||
           (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);
}

// The UTF-8 of a character XML carries, in `out`; its length.
size_t encodeUtf8(uint32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xc0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3f));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xe0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out[2] = static_cast<char>(0x80 | (c & 0x3f));
        return 3;
    }
    out[0] = static_cast<char>(0xf0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out[3] = static_cast<char>(0x80 | (c & 0x3f));
    return 4;
}

// The character a numeric reference's digits ("65", "x41") stand for, or
// nullopt when they are not digits of the base or name no XML character.
std::optional<uint32_t> referencedCharacter(std::string_view digits) {
    int base = 10;
    if (!digits.empty() && digits.front() == 'x') {
        base = 16;
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
        if (value > 0x10ffff) {
            return std::nullopt;
        }
    }
    return isXmlCharacter(value) ? std::optional<uint32_t>(value) : std::nullopt;
}

class Scanner {
public:
    Scanner(std::span<const uint8_t> bytes, XmlEvents& events)
        : at_(bytes.data()), end_(bytes.data() + bytes.size()), events_(events) {}

    bool run() {
        skipProlog();
        if (at_ == end_ || *at_ != '<') {
            return false;
        }
        do {
            if (at_ == end_) {
                return false; // an element left open
            }
            if (!(*at_ == '<' ? tag() : text())) {
                return false;
            }
        } while (!open_.empty());
        skipSpace();
        return at_ == end_;
    }

private:
    bool startsWith(std::string_view piece) const {
        return static_cast<size_t>(end_ - at_) >= piece.size() &&
               std::string_view(reinterpret_cast<const char*>(at_), piece.size()) == piece;
    }

    void skipSpace() {
        while (at_ != end_ && isXmlSpace(*at_)) {
            ++at_;
        }
    }

    // The declaration only where XML allows it, at the very start.
    void skipProlog() {
        for (const std::string_view declaration : kDeclarations) {
            if (startsWith(declaration)) {
                at_ += declaration.size();
                break;
            }
        }
        skipSpace();
        if (startsWith(kXmlDoctype)) {
            at_ += kXmlDoctype.size();
            skipSpace();
        }
    }

    // The bytes up to white space, '/', '>' or the end; a name the scanner
    // knows, or nothing it reads.
    std::string_view name() {
        const uint8_t* start = at_;
        while (at_ != end_ && !kNameStops[*at_]) {
            ++at_;
        }
        return {reinterpret_cast<const char*>(start), static_cast<size_t>(at_ - start)};
    }

    bool consume(char c) {
        if (at_ == end_ || *at_ != static_cast<uint8_t>(c)) {
            return false;
        }
        ++at_;
        return true;
    }

    // At '<': a start tag, an empty-element tag or an end tag.
    bool tag() {
        ++at_;
        if (consume('/')) {
            const std::string_view closing = name();
            skipSpace();
            if (!consume('>') || open_.empty() ||
                closing != kElementNames[static_cast<size_t>(open_.back())]) {
                return false;
            }
            open_.pop_back();
            return events_.end();
        }
        const std::optional<Element> element = elementNamed(name());
        if (!element) {
            return false;
        }
        skipSpace();
        if (*element == Element::Plist && startsWith(kRootVersion)) {
            at_ += kRootVersion.size();
            skipSpace();
        }
        if (consume('/')) {
            return consume('>') && events_.start(*element) && events_.end();
        }
        if (!consume('>')) {
            return false;
        }
        open_.push_back(*element);
        return events_.start(*element);
    }

    // Character data up to the next '<', in runs between references.
    bool text() {
        const uint8_t* run = at_;
        while (at_ != end_) {
            const uint8_t c = *at_;
            if (!kTextStops[c]) {
                ++at_;
                continue;
            }
            if (c >= 0x80) {
                const size_t length = characterLength(at_, end_);
                if (length == 0) {
                    return false;
                }
                at_ += length;
                continue;
            }
            if (c != '<' && c != '&') {
                return false;
            }
            if (at_ != run && !events_.text(piece(run, at_))) {
                return false;
            }
            if (c == '<') {
                return true;
            }
            if (!reference()) {
                return false;
            }
            run = at_;
        }
        return at_ == run || events_.text(piece(run, at_));
    }

    static std::string_view piece(const uint8_t* from, const uint8_t* to) {
        return {reinterpret_cast<const char*>(from), static_cast<size_t>(to - from)};
    }

    // At '&': a predefined entity or a character reference, decoded.
    bool reference() {
        // In "&#x10FFFF;", the longest a reference needs, the ';' is nine
        // bytes after the '&'; longer ones (with leading zeros) are expat's.
        constexpr size_t kLongest = 9;
        const uint8_t* start = at_ + 1;
        const uint8_t* semicolon = start;
        while (semicolon != end_ && *semicolon != ';' &&
               static_cast<size_t>(semicolon - at_) < kLongest) {
            ++semicolon;
        }
        if (semicolon == end_ || *semicolon != ';') {
            return false;
        }
        const std::string_view name = piece(start, semicolon);
        at_ = semicolon + 1;
        static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
            {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
        for (const auto& [entity, replacement] : kEntities) {
            if (name == entity) {
                return events_.text(replacement);
            }
        }
        if (name.empty() || name.front() != '#') {
            return false;
        }
        const std::optional<uint32_t> character = referencedCharacter(name.substr(1));
        if (!character) {
            return false;
        }
        char utf8[4];
        return events_.text(std::string_view(utf8, encodeUtf8(*character, utf8)));
    }

    const uint8_t* at_;
    const uint8_t* end_;
    XmlEvents& events_;
    std::vector<Element> open_;
};

} // namespace

std::optional<Element> elementNamed(std::string_view name) {
    // Length and first letter leave at most one name to compare in full
    // ("data" and "date" two), without a call to compare bytes for the rest.
    for (size_t i = 0; i < std::size(kElementNames); ++i) {
        const std::string_view candidate = kElementNames[i];
        if (candidate.size() == name.size() && candidate[0] == name[0] && candidate == name) {
            return static_cast<Element>(i);
        }
    }
    return std::nullopt;
}

bool scanPlainXml(std::span<const uint8_t> bytes, XmlEvents& events) {
    return Scanner(bytes, events).run();
}

} // namespace nyx::plist::detail
