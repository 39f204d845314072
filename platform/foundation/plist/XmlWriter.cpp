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
#include <charconv>
#include <cmath>
#include <cstdio>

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

// XML 1.0 characters: tab, line feed, carriage return, and everything from
// U+0020 but the surrogates, U+FFFE and U+FFFF.
bool isXmlText(std::string_view text) {
    if (!detail::isValidUtf8(text)) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
            return false;
        }
        // U+FFFE and U+FFFF are EF BF BE and EF BF BF.
        if (byte == 0xef && i + 2 < text.size() && static_cast<uint8_t>(text[i + 1]) == 0xbf &&
            static_cast<uint8_t>(text[i + 2]) >= 0xbe) {
            return false;
        }
    }
    return true;
}

// Escapes markup; a carriage return is written as a reference because a
// parser turns a literal one into a line feed.
void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            out += c;
        }
    }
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

class XmlWriter {
public:
    explicit XmlWriter(const Limits& limits) : limits_(limits) {}

    std::optional<std::string> write(const Node& root) {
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
                const EntryRef entry = frame.entries[i];
                if (!isXmlText(*entry.key)) {
                    return std::nullopt;
                }
                indent();
                out_ += "<key>";
                appendEscaped(out_, *entry.key);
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
    struct Frame {
        const Node* node;
        std::vector<EntryRef> entries; // dictionaries only
        size_t count;
        size_t next;
    };

    size_t level() const { return std::min(stack_.size(), kMaxIndent); }
    void indent() { out_.append(level(), '\t'); }

    void element(std::string_view name, std::string_view text) {
        indent();
        out_ += '<';
        out_ += name;
        out_ += '>';
        out_ += text;
        out_ += "</";
        out_ += name;
        out_ += ">\n";
    }

    // Writes a scalar whole, or a container's opening tag and pushes it.
    bool value(const Node& node) {
        if (stack_.size() + 1 > limits_.maxDepth) {
            return false;
        }
        switch (node.kind()) {
        case Kind::Boolean:
            indent();
            out_ += node.boolean() ? "<true/>\n" : "<false/>\n";
            return true;
        case Kind::Integer: {
            std::string text;
            appendInteger(text, node);
            element("integer", text);
            return true;
        }
        case Kind::Real: {
            std::string text;
            appendReal(text, node.real());
            element("real", text);
            return true;
        }
        case Kind::String: {
            if (!isXmlText(node.string())) {
                return false;
            }
            std::string text;
            appendEscaped(text, node.string());
            element("string", text);
            return true;
        }
        case Kind::Data:
            return data(node.data());
        case Kind::Date: {
            const std::optional<std::string> text = detail::iso8601FromSeconds(node.date());
            if (!text) {
                return false;
            }
            element("date", *text);
            return true;
        }
        case Kind::Array:
        case Kind::Dictionary:
            return container(node);
        }
        return false;
    }

    bool data(const Node::Bytes& bytes) {
        indent();
        out_ += "<data>\n";
        const std::string pad(level(), '\t');
        detail::appendBase64(out_, bytes, pad, kBase64Line);
        indent();
        out_ += "</data>\n";
        return true;
    }

    bool container(const Node& node) {
        const bool isArray = node.kind() == Kind::Array;
        std::vector<EntryRef> entries;
        if (!isArray) {
            entries = detail::uniqueEntries(node.dictionary());
        }
        const size_t count = isArray ? node.array().size() : entries.size();
        indent();
        if (count == 0) {
            out_ += isArray ? "<array/>\n" : "<dict/>\n";
            return true;
        }
        out_ += isArray ? "<array>\n" : "<dict>\n";
        stack_.push_back({&node, std::move(entries), count, 0});
        return true;
    }

    const Limits& limits_;
    std::string out_;
    std::vector<Frame> stack_;
};

} // namespace

std::optional<std::string> toXml(const Node& node, const Limits& limits) {
    XmlWriter writer(limits);
    return writer.write(node);
}

} // namespace nyx::plist
