// The XML property-list writer: the format's declaration and document type,
// one element per line indented by tabs, written with an explicit stack.
// Everything written is checked to read back as the same tree: strings must
// be characters XML 1.0 can carry, dates must have a four-digit year.
#include "Base64.h"
#include "CivilDate.h"
#include "UniqueEntries.h"
#include "Utf8.h"
#include "XmlScanner.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace nyx::plist {
namespace {

using detail::EntryRef;

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view kRoot = "<plist version=\"1.0\">\n";
constexpr std::string_view kFooter = "</plist>\n";
constexpr size_t kBase64Line = 68;
// Indentation stops growing here, so that the output of a deep tree stays
// linear in its size rather than quadratic in its depth.
constexpr size_t kMaxIndent = 32;

// What each byte asks of the writer: nothing, an escape, or a refusal (the
// control characters XML cannot carry).
enum class ByteClass : uint8_t { Plain, Escape, Refuse };

constexpr std::array<ByteClass, 256> kByteClasses = [] {
    std::array<ByteClass, 256> classes{};
    for (size_t c = 0; c < 0x20; ++c) {
        classes[c] = ByteClass::Refuse;
    }
    classes['\t'] = ByteClass::Plain;
    classes['\n'] = ByteClass::Plain;
    for (const char c : {'&', '<', '>', '\r'}) {
        classes[static_cast<uint8_t>(c)] = ByteClass::Escape;
    }
    return classes;
}();

// Whether text from its first byte above ASCII on is UTF-8 that XML 1.0 can
// carry: no surrogates, no U+FFFE or U+FFFF (EF BF BE and EF BF BF).
bool isXmlBeyondAscii(std::string_view text) {
    if (!detail::isValidUtf8(text)) {
        return false;
    }
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        if (static_cast<uint8_t>(text[i]) == 0xef && static_cast<uint8_t>(text[i + 1]) == 0xbf &&
            static_cast<uint8_t>(text[i + 2]) >= 0xbe) {
            return false;
        }
    }
    return true;
}

// Appends the text with markup escaped, in runs between the bytes that need
// an escape; false for text XML 1.0 cannot carry (the control characters
// but tab, line feed and carriage return, invalid UTF-8, surrogates, U+FFFE
// and U+FFFF). A carriage return is written as a reference because a parser
// turns a literal one into a line feed.
bool appendText(std::string& out, std::string_view text) {
    const size_t ascii = detail::asciiPrefixLength(text);
    if (ascii != text.size() && !isXmlBeyondAscii(text.substr(ascii))) {
        return false;
    }
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const ByteClass byteClass = kByteClasses[static_cast<uint8_t>(text[i])];
        if (byteClass == ByteClass::Plain) {
            continue;
        }
        if (byteClass == ByteClass::Refuse) {
            return false;
        }
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (text[i]) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += "&#13;";
        }
    }
    out.append(text.data() + run, text.size() - run);
    return true;
}

// The shortest text that reads back as the same double, and the platform's
// spellings of the values that have no digits.
void appendReal(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "+infinity" : "-infinity";
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendInteger(std::string& out, const Node& node) {
    char buffer[32];
    const auto result = node.isUnsigned()
                            ? std::to_chars(buffer, buffer + sizeof buffer, node.unsignedInteger())
                            : std::to_chars(buffer, buffer + sizeof buffer, node.integer());
    out.append(buffer, result.ptr);
}

// About the size of the document a tree writes to, so that the output is
// made once rather than grown and copied: each value's tags, line and a
// few tabs, its text, and a data element's base64. Escapes and deep
// indentation may take it past the estimate, which only costs a growth.
size_t estimatedSize(const Node& root) {
    constexpr size_t kPerValue = 24;
    size_t size = 256;
    std::vector<const Node*> pending{&root};
    while (!pending.empty()) {
        const Node& node = *pending.back();
        pending.pop_back();
        size += kPerValue;
        switch (node.kind()) {
        case Kind::String:
            size += node.string().size();
            break;
        case Kind::Data:
            size += node.data().size() / 3 * 4 + node.data().size() / 48 * 8;
            break;
        case Kind::Array:
            for (const Node& item : node.array()) {
                pending.push_back(&item);
            }
            break;
        case Kind::Dictionary:
            for (const Node::Entry& entry : node.dictionary()) {
                size += kPerValue + entry.first.size();
                pending.push_back(&entry.second);
            }
            break;
        default:
            break;
        }
    }
    return size;
}

class XmlWriter {
public:
    explicit XmlWriter(const Limits& limits) : limits_(limits) {}

    std::optional<std::string> write(const Node& root) {
        out_.reserve(estimatedSize(root));
        out_ = kDeclaration;
        out_ += detail::kXmlDoctype;
        out_ += '\n';
        out_ += kRoot;
        if (!value(root)) {
            return std::nullopt;
        }
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            if (frame.next == frame.count) {
                const bool isArray = frame.node->kind() == Kind::Array;
                entries_.resize(frame.entries);
                stack_.pop_back();
                indent();
                out_ += isArray ? "</array>\n" : "</dict>\n";
                continue;
            }
            const size_t i = frame.next++;
            const Node* child = nullptr;
            if (frame.node->kind() == Kind::Array) {
                child = &frame.node->array()[i];
            } else {
                const EntryRef entry = entries_[frame.entries + i];
                indent();
                out_ += "<key>";
                if (!appendText(out_, *entry.key)) {
                    return std::nullopt;
                }
                out_ += "</key>\n";
                child = entry.value;
            }
            if (!value(*child)) {
                return std::nullopt;
            }
        }
        out_ += kFooter;
        return std::move(out_);
    }

private:
    // An open container; a dictionary's unique entries are entries_ from
    // `entries` on, `count` of them.
    struct Frame {
        const Node* node;
        size_t entries;
        size_t count;
        size_t next;
    };

    size_t level() const { return std::min(stack_.size(), kMaxIndent); }
    void indent() { out_.append(level(), '\t'); }

    void open(std::string_view tag) {
        indent();
        out_ += tag;
    }

    // Writes a scalar whole, or a container's opening tag and pushes it.
    bool value(const Node& node) {
        if (stack_.size() + 1 > limits_.maxDepth) {
            return false;
        }
        switch (node.kind()) {
        case Kind::Boolean:
            open(node.boolean() ? "<true/>\n" : "<false/>\n");
            return true;
        case Kind::Integer:
            open("<integer>");
            appendInteger(out_, node);
            out_ += "</integer>\n";
            return true;
        case Kind::Real:
            open("<real>");
            appendReal(out_, node.real());
            out_ += "</real>\n";
            return true;
        case Kind::String:
            open("<string>");
            if (!appendText(out_, node.string())) {
                return false;
            }
            out_ += "</string>\n";
            return true;
        case Kind::Data:
            return data(node.data());
        case Kind::Date:
            open("<date>");
            if (!detail::appendIso8601(out_, node.date())) {
                return false;
            }
            out_ += "</date>\n";
            return true;
        case Kind::Array:
        case Kind::Dictionary:
            return container(node);
        }
        return false;
    }

    bool data(const Node::Bytes& bytes) {
        open("<data>\n");
        const std::string_view pad = std::string_view(kTabs).substr(0, level());
        detail::appendBase64(out_, bytes, pad, kBase64Line);
        indent();
        out_ += "</data>\n";
        return true;
    }

    bool container(const Node& node) {
        const bool isArray = node.kind() == Kind::Array;
        const size_t first = entries_.size();
        if (!isArray) {
            detail::appendUniqueEntries(node.dictionary(), entries_);
        }
        const size_t count = isArray ? node.array().size() : entries_.size() - first;
        if (count == 0) {
            open(isArray ? "<array/>\n" : "<dict/>\n");
            return true;
        }
        open(isArray ? "<array>\n" : "<dict>\n");
        stack_.push_back({&node, first, count, 0});
        return true;
    }

    static constexpr char kTabs[kMaxIndent + 1] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
                                                  "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

    const Limits& limits_;
    std::string out_;
    std::vector<Frame> stack_;
    std::vector<EntryRef> entries_;
};

} // namespace

std::optional<std::string> toXml(const Node& node, const Limits& limits) {
    XmlWriter writer(limits);
    return writer.write(node);
}

} // namespace nyx::plist
