// The XML property-list reader: the handlers here turn a document's events
// into a tree through the shared TreeBuilder, without recursion. The events
// of a plain document come from the scanner (XmlScanner.h); any other
// document is read afresh by expat, which tokenises in time linear in the
// input, entities included. Documents that declare entities or an internal
// DTD subset are refused, so no entity can expand to more than it spells.
#include "Base64.h"
#include "CivilDate.h"
#include "Codec.h"
#include "ExpatParser.h"
#include "TreeBuilder.h"
#include "XmlScanner.h"

#include <charconv>
#include <limits>

namespace nyx::plist::detail {
namespace {

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isXmlSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isXmlSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// An optional sign, then decimal digits or "0x" and hexadecimal digits;
// INT64_MIN .. UINT64_MAX.
std::optional<Node> integerFrom(std::string_view text) {
    text = trimmed(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    uint64_t magnitude = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, magnitude, base);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    if (!negative) {
        return Node::makeUnsigned(magnitude);
    }
    constexpr uint64_t kMinMagnitude = uint64_t{1} << 63;
    if (magnitude > kMinMagnitude) {
        return std::nullopt;
    }
    return Node::makeInteger(static_cast<int64_t>(0 - magnitude));
}

// Decimal or exponent notation, and "nan", "inf" and "infinity" in any case
// with an optional sign, as the platform and Python write them.
std::optional<Node> realFrom(std::string_view text) {
    text = trimmed(text);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return Node::makeReal(value);
}

std::optional<Node> dateFrom(std::string_view text) {
    const std::optional<double> seconds = secondsFromIso8601(trimmed(text));
    return seconds ? std::optional<Node>(Node::makeDate(*seconds)) : std::nullopt;
}

bool isContainer(Element element) {
    return element == Element::Plist || element == Element::Array || element == Element::Dict;
}

bool holdsText(Element element) {
    switch (element) {
    case Element::Key:
    case Element::String:
    case Element::Integer:
    case Element::Real:
    case Element::Date:
    case Element::Data:
        return true;
    default:
        return false;
    }
}

// What a document's events build. Any refusal is final: the first one wins
// and the document is refused.
class XmlReader final : public XmlEvents {
public:
    explicit XmlReader(const Limits& limits) : builder_(limits) {}
    // A reader whose tree keeps, of a dictionary at the root, only the
    // entries under `rootKey` (TreeBuilder).
    XmlReader(const Limits& limits, const RootKeyMatch& isKey) : builder_(limits, isKey) {}

    // The tree, once the plist element has closed around one value.
    std::optional<Node> finish() {
        if (failed_ || !closedPlist_) {
            return std::nullopt;
        }
        return builder_.finish();
    }

    // Sends the reader expat's events for the document; false when expat or
    // the reader refused it.
    bool readWithExpat(std::span<const uint8_t> bytes) {
        ExpatParser parser(this);
        if (!parser) {
            return false;
        }
        parser_ = parser.get();
        XML_SetElementHandler(parser_, &XmlReader::onStart, &XmlReader::onEnd);
        XML_SetCharacterDataHandler(parser_, &XmlReader::onText);
        XML_SetStartDoctypeDeclHandler(parser_, &XmlReader::onDoctype);
        XML_SetEntityDeclHandler(parser_, &XmlReader::onEntity);
        // Feeds in pieces so that no length exceeds expat's int.
        constexpr size_t kChunk = size_t{1} << 20;
        for (size_t at = 0; at < bytes.size() && !failed_; at += kChunk) {
            const size_t size = std::min(kChunk, bytes.size() - at);
            const bool last = at + size == bytes.size();
            const auto* piece = reinterpret_cast<const char*>(bytes.data() + at);
            if (XML_Parse(parser_, piece, static_cast<int>(size), last) != XML_STATUS_OK) {
                return false;
            }
        }
        return !failed_;
    }

    bool start(Element element) override {
        if (closedPlist_ || (!open_.empty() && !isContainer(open_.back()))) {
            return false;
        }
        // The document is one plist element around one value.
        if (open_.empty() != (element == Element::Plist)) {
            return false;
        }
        open_.push_back(element);
        text_.clear();
        inText_ = holdsText(element);
        // The text of a dropped string or key is of no use; that of other
        // scalars is still read, so that the document is checked as ever.
        keepsText_ =
            !builder_.dropping() || (element != Element::String && element != Element::Key);
        if (element == Element::Data) {
            data_.emplace();
        }
        switch (element) {
        case Element::Array:
            return builder_.openArray();
        case Element::Dict:
            return builder_.openDictionary();
        case Element::Key:
            return builder_.inDictionary() && !builder_.awaitingValue();
        default:
            return true;
        }
    }

    bool end() override {
        const Element element = open_.back();
        open_.pop_back();
        inText_ = false;
        switch (element) {
        case Element::Plist:
            closedPlist_ = true;
            return builder_.done();
        case Element::Array:
        case Element::Dict:
            return builder_.close();
        case Element::Key:
            return builder_.key(std::move(text_));
        case Element::True:
        case Element::False:
            return builder_.value(Node::makeBoolean(element == Element::True));
        default:
            return scalar(element);
        }
    }

    // Text belongs to the elements that hold it; elsewhere only white space
    // between elements is allowed. A data element's text is decoded as it
    // arrives, so that its bytes are never held twice.
    bool text(std::string_view text) override {
        if (data_) {
            return data_->feed(text);
        }
        if (inText_) {
            if (keepsText_) {
                text_ += text;
            }
            return true;
        }
        for (const char c : text) {
            if (!isXmlSpace(c)) {
                return false;
            }
        }
        return true;
    }

private:
    static XmlReader& self(void* data) { return *static_cast<XmlReader*>(data); }

    // A stopped parser still reports the end of an empty element whose start
    // was refused, so every handler ignores events after a refusal.
    static void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** /*attrs*/) {
        XmlReader& reader = self(data);
        if (reader.failed_) {
            return;
        }
        const std::optional<Element> element = elementNamed(name);
        reader.check(element && reader.start(*element));
    }
    static void XMLCALL onEnd(void* data, const XML_Char* /*name*/) {
        XmlReader& reader = self(data);
        reader.check(reader.failed_ || reader.end());
    }
    static void XMLCALL onText(void* data, const XML_Char* text, int length) {
        XmlReader& reader = self(data);
        reader.check(reader.failed_ ||
                     reader.text(std::string_view(text, static_cast<size_t>(length))));
    }
    static void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                                  int hasInternalSubset) {
        self(data).check(hasInternalSubset == 0);
    }
    static void XMLCALL onEntity(void* data, const XML_Char*, int, const XML_Char*, int,
                                 const XML_Char*, const XML_Char*, const XML_Char*,
                                 const XML_Char*) {
        self(data).check(false);
    }

    void check(bool ok) {
        if (!ok && !failed_) {
            failed_ = true;
            XML_StopParser(parser_, XML_FALSE);
        }
    }

    bool scalar(Element element) {
        std::optional<Node> value;
        switch (element) {
        case Element::String:
            value = keepsText_ ? Node::makeString(std::move(text_)) : Node();
            break;
        case Element::Integer:
            value = integerFrom(text_);
            break;
        case Element::Real:
            value = realFrom(text_);
            break;
        case Element::Date:
            value = dateFrom(text_);
            break;
        default:
            value = dataValue();
            break;
        }
        text_.clear();
        return value && builder_.value(std::move(*value));
    }

    std::optional<Node> dataValue() {
        std::optional<std::vector<uint8_t>> bytes = data_->finish();
        data_.reset();
        return bytes ? std::optional<Node>(Node::makeData(std::move(*bytes))) : std::nullopt;
    }

    XML_Parser parser_ = nullptr;
    TreeBuilder builder_;
    std::vector<Element> open_;
    std::string text_;
    std::optional<Base64Decoder> data_; // inside a data element
    bool inText_ = false;
    bool keepsText_ = true;
    bool closedPlist_ = false;
    bool failed_ = false;
};

} // namespace

std::optional<Node> parsePlainXml(std::span<const uint8_t> bytes, const Limits& limits) {
    XmlReader reader(limits);
    return scanPlainXml(bytes, reader) ? reader.finish() : std::nullopt;
}

std::optional<Node> parsePlainXmlEntry(std::span<const uint8_t> bytes, std::string_view key,
                                       const Limits& limits) {
    return parsePlainXmlEntry(
        bytes, [key](std::string_view candidate) { return candidate == key; }, limits);
}

std::optional<Node> parsePlainXmlEntry(std::span<const uint8_t> bytes, const RootKeyMatch& isKey,
                                       const Limits& limits) {
    XmlReader reader(limits, isKey);
    return scanPlainXml(bytes, reader) ? reader.finish() : std::nullopt;
}

std::optional<Node> parseXmlWithExpat(std::span<const uint8_t> bytes, const Limits& limits) {
    XmlReader reader(limits);
    return reader.readWithExpat(bytes) ? reader.finish() : std::nullopt;
}

// The scanner's tree is freed before expat starts on a document it declined,
// so the two never hold memory at once.
std::optional<Node> parseXml(std::span<const uint8_t> bytes, const Limits& limits) {
    if (std::optional<Node> plain = parsePlainXml(bytes, limits)) {
        return plain;
    }
    return parseXmlWithExpat(bytes, limits);
}

} // namespace nyx::plist::detail
