// The binary property-list writer. Objects are numbered in the order an
// explicit-stack walk meets them, with the root first; equal scalars (and
// keys, which are strings) are written once and shared, as the platform's
// writer does. Containers are never shared.
//
// Each scalar is encoded once, at the end of one buffer of scalar bytes, and
// looked up there among the scalars already numbered; a repeat is taken back
// off the buffer. Containers keep their references in one flat array. The
// file is then laid out in a single pass into an output of its exact size,
// computed beforehand, so nothing is appended a byte at a time.
#include "Codec.h"
#include "UniqueEntries.h"
#include "Utf8.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <random>

namespace nyx::plist {
namespace {

using Bytes = std::vector<uint8_t>;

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

uint8_t* putBigEndian(uint8_t* at, uint64_t value, unsigned size) {
    for (unsigned i = size; i-- > 0;) {
        *at++ = static_cast<uint8_t>(value >> (8 * i));
    }
    return at;
}

// The bytes a marker with `count` takes: the count in its low nibble, or
// 0xF and an integer object after it.
size_t markerSize(uint64_t count) {
    return count < 15 ? 1 : 2 + widthOf(count);
}

uint8_t* putMarker(uint8_t* at, uint8_t type, uint64_t count) {
    if (count < 15) {
        *at++ = static_cast<uint8_t>(type << 4 | count);
        return at;
    }
    *at++ = static_cast<uint8_t>(type << 4 | 0x0f);
    const unsigned width = widthOf(count);
    *at++ = static_cast<uint8_t>(0x10 | log2Width(width));
    return putBigEndian(at, count, width);
}

// SipHash-1-3 under a key drawn once per process: the scalar index is
// hashed, and a keyed hash leaves a crafted set of strings no way to
// collide on purpose.
class ScalarHash {
public:
    ScalarHash() {
        std::random_device device;
        k0_ = uint64_t{device()} << 32 | device();
        k1_ = uint64_t{device()} << 32 | device();
    }

    uint64_t operator()(const uint8_t* bytes, size_t size) const {
        uint64_t v0 = k0_ ^ 0x736f6d6570736575;
        uint64_t v1 = k1_ ^ 0x646f72616e646f6d;
        uint64_t v2 = k0_ ^ 0x6c7967656e657261;
        uint64_t v3 = k1_ ^ 0x7465646279746573;
        const auto round = [&] {
            v0 += v1;
            v1 = std::rotl(v1, 13) ^ v0;
            v0 = std::rotl(v0, 32);
            v2 += v3;
            v3 = std::rotl(v3, 16) ^ v2;
            v0 += v3;
            v3 = std::rotl(v3, 21) ^ v0;
            v2 += v1;
            v1 = std::rotl(v1, 17) ^ v2;
            v2 = std::rotl(v2, 32);
        };
        const auto absorb = [&](uint64_t m) {
            v3 ^= m;
            round();
            v0 ^= m;
        };
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t m = 0;
            std::memcpy(&m, bytes + i, 8);
            absorb(m);
        }
        uint64_t last = uint64_t{size} << 56;
        for (size_t k = 0; i + k < size; ++k) {
            last |= uint64_t{bytes[i + k]} << (8 * k);
        }
        absorb(last);
        v2 ^= 0xff;
        round();
        round();
        round();
        return v0 ^ v1 ^ v2 ^ v3;
    }

    static const ScalarHash& shared() {
        static const ScalarHash hash;
        return hash;
    }

private:
    uint64_t k0_ = 0;
    uint64_t k1_ = 0;
};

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
    static constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();

    // A scalar's encoded bytes at `start` in scalars_, of `size` bytes; or a
    // container of `size` members whose references start at `start` in
    // refs_ (keys first, so a dictionary has twice as many references).
    struct Object {
        uint64_t start;
        uint64_t size;
        uint8_t containerType; // 0 for a scalar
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
        switch (node.kind()) {
        case Kind::Boolean:
            return boolean(node.boolean());
        case Kind::Integer:
            encodeInteger(node);
            break;
        case Kind::Real:
            encodeDouble(0x23, node.real());
            break;
        case Kind::Date:
            encodeDouble(0x33, node.date());
            break;
        case Kind::String:
            if (!encodeString(node.string())) {
                return std::nullopt;
            }
            break;
        case Kind::Data:
            encodeData(node.data());
            break;
        case Kind::Array:
        case Kind::Dictionary: {
            const uint64_t index = objects_.size();
            objects_.push_back(
                {0, 0, static_cast<uint8_t>(node.kind() == Kind::Array ? 0xA : 0xD)});
            pending_.push_back({&node, index, depth});
            return index;
        }
        }
        return share();
    }

    // The two Booleans are one object each, whatever the document.
    uint64_t boolean(bool value) {
        uint64_t& index = booleans_[value ? 1 : 0];
        if (index == kNone) {
            encodeStart_ = scalarsSize_;
            *grow(1) = value ? 0x09 : 0x08;
            index = share();
        }
        return index;
    }

    // Room for `size` more bytes at the end of the scalar bytes. The buffer
    // grows by doubling and is never shrunk; scalarsSize_ is its used part.
    uint8_t* grow(size_t size) {
        const size_t at = scalarsSize_;
        if (scalars_.size() - at < size) {
            scalars_.resize(std::max(2 * scalars_.size(), at + size + 4096));
        }
        scalarsSize_ = at + size;
        return scalars_.data() + at;
    }

    void encodeInteger(const Node& node) {
        encodeStart_ = scalarsSize_;
        if (node.isUnsigned()) {
            uint8_t* at = grow(17);
            *at++ = 0x14;
            at = putBigEndian(at, 0, 8);
            putBigEndian(at, node.unsignedInteger(), 8);
            return;
        }
        const int64_t value = node.integer();
        // Negative values take the signed eight-byte form; smaller forms are
        // unsigned.
        const unsigned width = value < 0 ? 8 : widthOf(static_cast<uint64_t>(value));
        uint8_t* at = grow(1 + width);
        *at++ = static_cast<uint8_t>(0x10 | log2Width(width));
        putBigEndian(at, static_cast<uint64_t>(value), width);
    }

    void encodeDouble(uint8_t marker, double value) {
        encodeStart_ = scalarsSize_;
        uint8_t* at = grow(9);
        *at++ = marker;
        putBigEndian(at, std::bit_cast<uint64_t>(value), 8);
    }

    void encodeData(const Node::Bytes& bytes) {
        encodeStart_ = scalarsSize_;
        uint8_t* at = grow(markerSize(bytes.size()) + bytes.size());
        at = putMarker(at, 0x4, bytes.size());
        if (!bytes.empty()) {
            std::memcpy(at, bytes.data(), bytes.size());
        }
    }

    // ASCII as the single-byte form, anything else as UTF-16 big-endian;
    // false for text that is not generalised UTF-8.
    bool encodeString(const std::string& text) {
        encodeStart_ = scalarsSize_;
        if (detail::isAscii(text)) {
            uint8_t* at = grow(markerSize(text.size()) + text.size());
            at = putMarker(at, 0x5, text.size());
            std::copy(text.begin(), text.end(), at);
            return true;
        }
        if (!detail::isValidWtf8(text)) {
            return false;
        }
        const std::u16string units = detail::utf16FromWtf8(text);
        uint8_t* at = grow(markerSize(units.size()) + 2 * units.size());
        at = putMarker(at, 0x6, units.size());
        for (const char16_t unit : units) {
            at = putBigEndian(at, unit, 2);
        }
        return true;
    }

    // Numbers the scalar just encoded at encodeStart_: the index of an equal
    // one already numbered (and the new bytes taken back), or a new index.
    uint64_t share() {
        const uint8_t* bytes = scalars_.data() + encodeStart_;
        const size_t size = scalarsSize_ - encodeStart_;
        if (2 * (sharedCount_ + 1) > slots_.size()) {
            rehash();
        }
        const size_t mask = slots_.size() - 1;
        for (size_t slot = ScalarHash::shared()(bytes, size) & mask;; slot = (slot + 1) & mask) {
            const uint64_t held = slots_[slot];
            if (held == kNone) {
                const uint64_t index = objects_.size();
                objects_.push_back({encodeStart_, size, 0});
                slots_[slot] = index;
                ++sharedCount_;
                return index;
            }
            const Object& object = objects_[held];
            if (object.size == size &&
                std::memcmp(scalars_.data() + object.start, bytes, size) == 0) {
                scalarsSize_ = encodeStart_;
                return held;
            }
        }
    }

    // The number of the key at `position` of a dictionary. Dictionaries of
    // one array tend to share their keys in order, so the key at the same
    // position of the dictionary filled last is tried before the index.
    std::optional<uint64_t> key(const std::string& text, size_t position) {
        if (position >= lastKeys_.size()) {
            lastKeys_.resize(position + 1, {nullptr, 0});
        }
        auto& [last, index] = lastKeys_[position];
        if (last != nullptr && *last == text) {
            return index;
        }
        if (!encodeString(text)) {
            return std::nullopt;
        }
        last = &text;
        index = share();
        return index;
    }

    void rehash() {
        std::vector<uint64_t> old(std::max<size_t>(64, 2 * slots_.size()), kNone);
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (const uint64_t index : old) {
            if (index == kNone) {
                continue;
            }
            const Object& object = objects_[index];
            size_t slot = ScalarHash::shared()(scalars_.data() + object.start, object.size) & mask;
            while (slots_[slot] != kNone) {
                slot = (slot + 1) & mask;
            }
            slots_[slot] = index;
        }
    }

    bool fill(const Pending& pending) {
        const size_t start = refs_.size();
        size_t count = 0;
        if (pending.node->kind() == Kind::Array) {
            count = pending.node->array().size();
            refs_.resize(start + count);
            for (size_t i = 0; i < count; ++i) {
                const std::optional<uint64_t> ref =
                    number(pending.node->array()[i], pending.depth + 1);
                if (!ref) {
                    return false;
                }
                refs_[start + i] = *ref;
            }
        } else {
            entries_.clear();
            detail::appendUniqueEntries(pending.node->dictionary(), entries_);
            count = entries_.size();
            refs_.resize(start + 2 * count);
            for (size_t i = 0; i < count; ++i) {
                const std::optional<uint64_t> ref = key(*entries_[i].key, i);
                if (!ref) {
                    return false;
                }
                refs_[start + i] = *ref;
            }
            for (size_t i = 0; i < count; ++i) {
                const std::optional<uint64_t> ref = number(*entries_[i].value, pending.depth + 1);
                if (!ref) {
                    return false;
                }
                refs_[start + count + i] = *ref;
            }
        }
        Object& object = objects_[pending.index];
        object.start = start;
        object.size = count;
        return true;
    }

    Bytes assemble() const {
        const unsigned refSize = widthOf(objects_.size());
        size_t objectBytes = scalarsSize_;
        for (const Object& object : objects_) {
            if (object.containerType != 0) {
                const uint64_t refs = object.containerType == 0xD ? 2 * object.size : object.size;
                objectBytes += markerSize(object.size) + refs * refSize;
            }
        }
        const uint64_t tableOffset = detail::kBinaryMagic.size() + objectBytes;
        const unsigned offsetSize = widthOf(tableOffset);
        constexpr size_t kTrailerSize = 32;
        Bytes out(tableOffset + objects_.size() * offsetSize + kTrailerSize);
        std::memcpy(out.data(), detail::kBinaryMagic.data(), detail::kBinaryMagic.size());
        uint8_t* at = out.data() + detail::kBinaryMagic.size();
        uint8_t* table = out.data() + tableOffset;
        for (const Object& object : objects_) {
            table = putBigEndian(table, static_cast<uint64_t>(at - out.data()), offsetSize);
            if (object.containerType == 0) {
                std::memcpy(at, scalars_.data() + object.start, object.size);
                at += object.size;
                continue;
            }
            at = putMarker(at, object.containerType, object.size);
            const uint64_t refs = object.containerType == 0xD ? 2 * object.size : object.size;
            at = putReferences(at, refs_.data() + object.start, refs, refSize);
        }
        // Trailer: six unused bytes, the two sizes, then the object count,
        // the top object and the table's offset.
        table += 6;
        *table++ = static_cast<uint8_t>(offsetSize);
        *table++ = static_cast<uint8_t>(refSize);
        table = putBigEndian(table, objects_.size(), 8);
        table = putBigEndian(table, 0, 8);
        putBigEndian(table, tableOffset, 8);
        return out;
    }

    static uint8_t* putReferences(uint8_t* at, const uint64_t* refs, uint64_t count,
                                  unsigned refSize) {
        if (refSize == 1) {
            for (uint64_t i = 0; i < count; ++i) {
                *at++ = static_cast<uint8_t>(refs[i]);
            }
            return at;
        }
        for (uint64_t i = 0; i < count; ++i) {
            at = putBigEndian(at, refs[i], refSize);
        }
        return at;
    }

    const Limits& limits_;
    std::vector<Object> objects_;
    std::vector<uint8_t> scalars_;
    size_t scalarsSize_ = 0;
    size_t encodeStart_ = 0;
    // Open addressing over the indices of shared scalars, at most half full.
    std::vector<uint64_t> slots_;
    size_t sharedCount_ = 0;
    uint64_t booleans_[2] = {kNone, kNone};
    std::vector<uint64_t> refs_;
    std::vector<detail::EntryRef> entries_;
    // Each position's key in the dictionary filled last, and its number.
    std::vector<std::pair<const std::string*, uint64_t>> lastKeys_;
    std::vector<Pending> pending_;
};

} // namespace

std::optional<std::vector<uint8_t>> toBinary(const Node& node, const Limits& limits) {
    BinaryWriter writer(limits);
    return writer.write(node);
}

} // namespace nyx::plist
