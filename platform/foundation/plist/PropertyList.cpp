// Conversion between the library's plist_t trees and Node values, and the
// public entry points that put the structural checks in front of the library.
#include "PropertyList.h"

#include "Checks.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <plist/plist.h>
#include <string_view>
#include <unordered_set>

namespace nyx::plist {
namespace {

struct PlistDeleter {
    void operator()(void* node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

struct FreeDeleter {
    void operator()(void* memory) const { std::free(memory); }
};
using MallocPtr = std::unique_ptr<char, FreeDeleter>;
using IterPtr = std::unique_ptr<void, FreeDeleter>;

struct XmlDeleter {
    void operator()(char* text) const { plist_to_xml_free(text); }
};
using XmlPtr = std::unique_ptr<char, XmlDeleter>;

constexpr double kMicrosecondsPerSecond = 1e6;

// The library writes integers of its 128-bit kind as unsigned. A fresh node
// is always of the 64-bit kind, so comparing against one tells the two apart
// through the public interface.
bool isWideInteger(plist_t node, uint64_t value) {
    const PlistPtr narrow(plist_new_uint(value));
    return narrow && plist_compare_node_value(node, narrow.get()) == 0;
}

// Converts a plist_t tree to a Node, checking each node's type before its
// getter is used and bounding depth and size independently of the checks
// that ran on the raw bytes.
class FromPlist {
public:
    explicit FromPlist(const Limits& limits) : limits_(limits) {}

    std::optional<Node> convert(plist_t node, size_t depth) {
        if (node == nullptr || depth > limits_.maxDepth || ++nodes_ > limits_.maxNodes) {
            return std::nullopt;
        }
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN:
            return boolean(node);
        case PLIST_UINT:
            return integer(node);
        case PLIST_REAL:
            return real(node);
        case PLIST_STRING:
            return string(node);
        case PLIST_DATA:
            return data(node);
        case PLIST_DATE:
            return date(node);
        case PLIST_ARRAY:
            return array(node, depth);
        case PLIST_DICT:
            return dictionary(node, depth);
        default: // Keys outside dictionaries, UIDs and untyped nodes.
            return std::nullopt;
        }
    }

private:
    static std::optional<Node> boolean(plist_t node) {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return Node::makeBoolean(value != 0);
    }

    static std::optional<Node> integer(plist_t node) {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The 64-bit kind holds two's-complement values, so negative numbers
        // come back as large unsigned ones. The 128-bit kind is unsigned and
        // is refused beyond the signed range rather than clamped.
        if (isWideInteger(node, value) &&
            value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return std::nullopt;
        }
        return Node::makeInteger(static_cast<int64_t>(value));
    }

    static std::optional<Node> real(plist_t node) {
        double value = 0;
        plist_get_real_val(node, &value);
        return Node::makeReal(value);
    }

    static std::optional<Node> string(plist_t node) {
        char* raw = nullptr;
        plist_get_string_val(node, &raw);
        const MallocPtr owned(raw);
        if (!owned) {
            return std::nullopt;
        }
        std::string value(owned.get());
        if (!detail::isValidUtf8(value)) {
            return std::nullopt;
        }
        return Node::makeString(std::move(value));
    }

    static std::optional<Node> data(plist_t node) {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        if (bytes == nullptr && length != 0) {
            return std::nullopt;
        }
        const auto* begin = reinterpret_cast<const uint8_t*>(bytes);
        return Node::makeData(length == 0 ? std::vector<uint8_t>{}
                                          : std::vector<uint8_t>(begin, begin + length));
    }

    // The library splits a date into whole seconds truncated towards zero
    // and a non-negative count of microseconds, so the fraction of a
    // negative date is subtracted. Dates between -1 and 0 seconds come back
    // with their sign lost; that is a limit of the library's interface.
    static std::optional<Node> date(plist_t node) {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        const double fraction = std::abs(microseconds) / kMicrosecondsPerSecond;
        return Node::makeDate(seconds < 0 ? seconds - fraction : seconds + fraction);
    }

    std::optional<Node> array(plist_t node, size_t depth) {
        plist_array_iter rawIter = nullptr;
        plist_array_new_iter(node, &rawIter);
        const IterPtr iter(rawIter);
        if (!iter) {
            return std::nullopt;
        }
        Node result = Node::makeArray();
        for (;;) {
            plist_t item = nullptr;
            plist_array_next_item(node, iter.get(), &item);
            if (item == nullptr) {
                return result;
            }
            std::optional<Node> child = convert(item, depth + 1);
            if (!child) {
                return std::nullopt;
            }
            result.array.push_back(std::move(*child));
        }
    }

    std::optional<Node> dictionary(plist_t node, size_t depth) {
        plist_dict_iter rawIter = nullptr;
        plist_dict_new_iter(node, &rawIter);
        const IterPtr iter(rawIter);
        if (!iter) {
            return std::nullopt;
        }
        Node result = Node::makeDictionary();
        std::unordered_set<std::string> seen;
        for (;;) {
            char* rawKey = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iter.get(), &rawKey, &value);
            const MallocPtr key(rawKey);
            if (!key && value == nullptr) {
                return result;
            }
            if (!key || !detail::isValidUtf8(key.get()) || !seen.insert(key.get()).second) {
                return std::nullopt;
            }
            std::optional<Node> child = convert(value, depth + 1);
            if (!child) {
                return std::nullopt;
            }
            result.dictionary.emplace_back(key.get(), std::move(*child));
        }
    }

    const Limits& limits_;
    size_t nodes_ = 0;
};

bool hasPrefix(std::span<const uint8_t> bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() &&
           std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

// Runs one of the library's readers, always into a fresh null result: a
// failed parse must not be able to touch a node the caller still owns.
PlistPtr parseWith(void (*reader)(const char*, uint32_t, plist_t*), const char* bytes,
                   size_t size) {
    plist_t result = nullptr;
    reader(bytes, static_cast<uint32_t>(size), &result);
    return PlistPtr(result);
}

PlistPtr parseBinary(std::span<const uint8_t> bytes, const Limits& limits) {
    if (!detail::checkBinary(bytes, limits)) {
        return nullptr;
    }
    return parseWith(plist_from_bin, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

PlistPtr parseXml(std::span<const uint8_t> bytes, const Limits& limits) {
    // A private copy guarantees the terminating NUL that the library's text
    // scanning relies on.
    const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.find('\0') != std::string::npos || !detail::checkXml(text, limits)) {
        return nullptr;
    }
    return parseWith(plist_from_xml, text.c_str(), text.size());
}

// XML 1.0 allows tab, line feed and carriage return but no other control
// characters, not even as character references.
bool isXmlSafe(std::string_view text) {
    if (!detail::isValidUtf8(text)) {
        return false;
    }
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            return false;
        }
    }
    return true;
}

// Builds a plist_t tree for writing. Every node is owned until it has been
// handed to its parent, so a failure part-way frees everything built so far.
class ToPlist {
public:
    explicit ToPlist(const Limits& limits) : limits_(limits) {}

    PlistPtr convert(const Node& node, size_t depth) {
        if (depth > limits_.maxDepth) {
            return nullptr;
        }
        switch (node.kind) {
        case Kind::Boolean:
            return PlistPtr(plist_new_bool(node.boolean ? 1 : 0));
        case Kind::Integer:
            // Stored as the 64-bit kind, which the library writes as signed.
            return PlistPtr(plist_new_uint(static_cast<uint64_t>(node.integer)));
        case Kind::Real:
            return PlistPtr(plist_new_real(node.real));
        case Kind::String:
            return isXmlSafe(node.string) ? PlistPtr(plist_new_string(node.string.c_str()))
                                          : nullptr;
        case Kind::Data:
            return PlistPtr(
                plist_new_data(reinterpret_cast<const char*>(node.data.data()), node.data.size()));
        case Kind::Date:
            return date(node.date);
        case Kind::Array:
            return array(node, depth);
        case Kind::Dictionary:
            return dictionary(node, depth);
        }
        return nullptr;
    }

private:
    static PlistPtr date(double seconds) {
        const double whole = std::floor(seconds);
        if (!(whole >= std::numeric_limits<int32_t>::min() &&
              whole <= std::numeric_limits<int32_t>::max())) {
            return nullptr;
        }
        return PlistPtr(plist_new_date(static_cast<int32_t>(whole), 0));
    }

    PlistPtr array(const Node& node, size_t depth) {
        PlistPtr result(plist_new_array());
        for (const Node& item : node.array) {
            PlistPtr child = convert(item, depth + 1);
            if (!result || !child) {
                return nullptr;
            }
            plist_array_append_item(result.get(), child.release());
        }
        return result;
    }

    PlistPtr dictionary(const Node& node, size_t depth) {
        PlistPtr result(plist_new_dict());
        std::unordered_set<std::string_view> seen;
        for (const auto& [key, value] : node.dictionary) {
            if (!result || !isXmlSafe(key) || !seen.insert(key).second) {
                return nullptr;
            }
            PlistPtr child = convert(value, depth + 1);
            if (!child) {
                return nullptr;
            }
            plist_dict_set_item(result.get(), key.c_str(), child.release());
        }
        return result;
    }

    const Limits& limits_;
};

bool sameReal(double lhs, double rhs) {
    return lhs == rhs || (std::isnan(lhs) && std::isnan(rhs));
}

} // namespace

Node Node::makeBoolean(bool value) {
    Node node;
    node.kind = Kind::Boolean;
    node.boolean = value;
    return node;
}

Node Node::makeInteger(int64_t value) {
    Node node;
    node.kind = Kind::Integer;
    node.integer = value;
    return node;
}

Node Node::makeReal(double value) {
    Node node;
    node.kind = Kind::Real;
    node.real = value;
    return node;
}

Node Node::makeString(std::string value) {
    Node node;
    node.kind = Kind::String;
    node.string = std::move(value);
    return node;
}

Node Node::makeData(std::vector<uint8_t> value) {
    Node node;
    node.kind = Kind::Data;
    node.data = std::move(value);
    return node;
}

Node Node::makeDate(double secondsSince2001) {
    Node node;
    node.kind = Kind::Date;
    node.date = secondsSince2001;
    return node;
}

Node Node::makeArray(std::vector<Node> items) {
    Node node;
    node.kind = Kind::Array;
    node.array = std::move(items);
    return node;
}

Node Node::makeDictionary(std::vector<std::pair<std::string, Node>> entries) {
    Node node;
    node.kind = Kind::Dictionary;
    node.dictionary = std::move(entries);
    return node;
}

bool operator==(const Node& lhs, const Node& rhs) {
    if (lhs.kind != rhs.kind) {
        return false;
    }
    switch (lhs.kind) {
    case Kind::Boolean:
        return lhs.boolean == rhs.boolean;
    case Kind::Integer:
        return lhs.integer == rhs.integer;
    case Kind::Real:
        return sameReal(lhs.real, rhs.real);
    case Kind::String:
        return lhs.string == rhs.string;
    case Kind::Data:
        return lhs.data == rhs.data;
    case Kind::Date:
        return sameReal(lhs.date, rhs.date);
    case Kind::Array:
        return lhs.array == rhs.array;
    case Kind::Dictionary:
        return lhs.dictionary == rhs.dictionary;
    }
    return false;
}

std::optional<Node> parse(std::span<const uint8_t> bytes, const Limits& limits) {
    if (bytes.empty() || bytes.size() > limits.maxBytes ||
        bytes.size() > std::numeric_limits<uint32_t>::max()) {
        return std::nullopt;
    }
    // Other binary versions are refused rather than guessed at as XML.
    const bool binary = hasPrefix(bytes, "bplist");
    const PlistPtr root = binary ? parseBinary(bytes, limits) : parseXml(bytes, limits);
    if (!root) {
        return std::nullopt;
    }
    FromPlist converter(limits);
    return converter.convert(root.get(), 1);
}

std::optional<std::string> toXml(const Node& node, const Limits& limits) {
    ToPlist converter(limits);
    const PlistPtr root = converter.convert(node, 1);
    if (!root) {
        return std::nullopt;
    }
    char* raw = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &raw, &length);
    const XmlPtr text(raw);
    if (!text) {
        return std::nullopt;
    }
    return std::string(text.get(), length);
}

} // namespace nyx::plist
