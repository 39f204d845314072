// The binary property-list writer. Objects are numbered in the order an
// explicit-stack walk meets them, with the root first; equal scalars (and
// keys, which are strings) are written once and shared, as the platform's
// writer does. Containers are never shared.
#include "Codec.h"
#include "UniqueEntries.h"
#include "Utf8.h"

#include <bit>
#include <cmath>
#include <limits>
#include <map>

namespace nyx::plist {
namespace {

using Bytes = std::vector<uint8_t>;

void putBigEndian(std::string& out, uint64_t value, unsigned size) {
    for (unsigned i = size; i-- > 0;) {
        out += static_cast<char>(value >> (8 * i));
    }
}

// The smallest of 1, 2, 4 and 8 bytes that holds `value`.
unsigned widthOf(uint64_t value) {
    if (value <= 0xff) {
        return 1;
    }
    if (value <= 0xffff) {
        return 2;
    }
    return value <= 0xffffffff ? 4 : 8;
}

unsigned log2Width(unsigned width) {
    return static_cast<unsigned>(std::countr_zero(width));
}

// A marker with a count in its low nibble, or 0xF and an integer object.
void putMarker(std::string& out, uint8_t type, uint64_t count) {
    if (count < 15) {
        out += static_cast<char>(type << 4 | count);
        return;
    }
    out += static_cast<char>(type << 4 | 0x0f);
    const unsigned width = widthOf(count);
    out += static_cast<char>(0x10 | log2Width(width));
    putBigEndian(out, count, width);
}

std::string encodeInteger(const Node& node) {
    std::string out;
    if (node.isUnsigned()) {
        out += '\x14';
        putBigEndian(out, 0, 8);
        putBigEndian(out, node.unsignedInteger(), 8);
        return out;
    }
    const int64_t value = node.integer();
    // Negative values take the signed eight-byte form; smaller forms are
    // unsigned.
    const unsigned width = value < 0 ? 8 : widthOf(static_cast<uint64_t>(value));
    out += static_cast<char>(0x10 | log2Width(width));
    putBigEndian(out, static_cast<uint64_t>(value), width);
    return out;
}

std::string encodeDouble(uint8_t marker, double value) {
    std::string out(1, static_cast<char>(marker));
    putBigEndian(out, std::bit_cast<uint64_t>(value), 8);
    return out;
}

// ASCII as the single-byte form, anything else as UTF-16 big-endian.
std::string encodeString(const std::string& text) {
    std::string out;
    if (detail::isAscii(text)) {
        putMarker(out, 0x5, text.size());
        out += text;
        return out;
    }
    const std::u16string units = detail::utf16FromWtf8(text);
    putMarker(out, 0x6, units.size());
    for (const char16_t unit : units) {
        putBigEndian(out, unit, 2);
    }
    return out;
}

std::string encodeScalar(const Node& node) {
    switch (node.kind()) {
    case Kind::Boolean:
        return std::string(1, node.boolean() ? '\x09' : '\x08');
    case Kind::Integer:
        return encodeInteger(node);
    case Kind::Real:
        return encodeDouble(0x23, node.real());
    case Kind::Date:
        return encodeDouble(0x33, node.date());
    case Kind::String:
        return encodeString(node.string());
    case Kind::Data: {
        std::string out;
        putMarker(out, 0x4, node.data().size());
        out.append(node.data().begin(), node.data().end());
        return out;
    }
    default:
        return {};
    }
}

class BinaryWriter {
public:
    explicit BinaryWriter(const Limits& limits) : limits_(limits) {}

    std::optional<Bytes> write(const Node& root) {
        if (!number(root, 1)) {
            return std::nullopt;
        }
        while (!pending_.empty()) {
            const Pending next = pending_.back();
            pending_.pop_back();
            if (!fill(next)) {
                return std::nullopt;
            }
        }
        return assemble();
    }

private:
    // An object: either the encoded bytes of a scalar, or a container's
    // marker type and the object numbers it references (keys first).
    struct Object {
        const std::string* encoded = nullptr; // a key of scalars_
        uint8_t containerType = 0;
        std::vector<uint64_t> refs;
        size_t count = 0;
    };

    struct Pending {
        const Node* node;
        uint64_t index;
        size_t depth;
    };

    // Numbers a value: scalars are looked up among the equal ones already
    // numbered; containers get a new number and are filled later.
    std::optional<uint64_t> number(const Node& node, size_t depth) {
        if (depth > limits_.maxDepth) {
            return std::nullopt;
        }
        if (!node.isContainer()) {
            if (node.kind() == Kind::String && !detail::isValidWtf8(node.string())) {
                return std::nullopt;
            }
            return scalar(encodeScalar(node));
        }
        const uint64_t index = objects_.size();
        objects_.emplace_back();
        objects_.back().containerType = node.kind() == Kind::Array ? 0xA : 0xD;
        pending_.push_back({&node, index, depth});
        return index;
    }

    uint64_t scalar(std::string encoded) {
        const auto [at, isNew] = scalars_.try_emplace(std::move(encoded), objects_.size());
        if (isNew) {
            objects_.emplace_back();
            objects_.back().encoded = &at->first;
        }
        return at->second;
    }

    bool fill(const Pending& pending) {
        std::vector<uint64_t> refs;
        size_t count = 0;
        if (pending.node->kind() == Kind::Array) {
            count = pending.node->array().size();
            for (const Node& item : pending.node->array()) {
                const std::optional<uint64_t> ref = number(item, pending.depth + 1);
                if (!ref) {
                    return false;
                }
                refs.push_back(*ref);
            }
        } else {
            const std::vector<detail::EntryRef> entries =
                detail::uniqueEntries(pending.node->dictionary());
            count = entries.size();
            for (const detail::EntryRef& entry : entries) {
                if (!detail::isValidWtf8(*entry.key)) {
                    return false;
                }
                refs.push_back(scalar(encodeString(*entry.key)));
            }
            for (const detail::EntryRef& entry : entries) {
                const std::optional<uint64_t> ref = number(*entry.value, pending.depth + 1);
                if (!ref) {
                    return false;
                }
                refs.push_back(*ref);
            }
        }
        Object& object = objects_[pending.index];
        object.refs = std::move(refs);
        object.count = count;
        return true;
    }

    Bytes assemble() const {
        const unsigned refSize = widthOf(objects_.size());
        std::string out(detail::kBinaryMagic);
        std::vector<uint64_t> offsets;
        offsets.reserve(objects_.size());
        for (const Object& object : objects_) {
            offsets.push_back(out.size());
            if (object.containerType == 0) {
                out += *object.encoded;
                continue;
            }
            putMarker(out, object.containerType, object.count);
            for (const uint64_t ref : object.refs) {
                putBigEndian(out, ref, refSize);
            }
        }
        const uint64_t tableOffset = out.size();
        const unsigned offsetSize = widthOf(tableOffset);
        for (const uint64_t offset : offsets) {
            putBigEndian(out, offset, offsetSize);
        }
        // Trailer: six unused bytes, the two sizes, then the object count,
        // the top object and the table's offset.
        out.append(6, '\0');
        out += static_cast<char>(offsetSize);
        out += static_cast<char>(refSize);
        putBigEndian(out, objects_.size(), 8);
        putBigEndian(out, 0, 8);
        putBigEndian(out, tableOffset, 8);
        return Bytes(out.begin(), out.end());
    }

    const Limits& limits_;
    std::vector<Object> objects_;
    // Ordered rather than hashed, so that crafted strings cannot collide.
    std::map<std::string, uint64_t> scalars_;
    std::vector<Pending> pending_;
};

} // namespace

std::optional<std::vector<uint8_t>> toBinary(const Node& node, const Limits& limits) {
    BinaryWriter writer(limits);
    return writer.write(node);
}

} // namespace nyx::plist
