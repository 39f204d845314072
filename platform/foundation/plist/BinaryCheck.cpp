// Validation of binary property lists. The library's own reader follows
// offsets and references without bounding them, expands shared references
// into copies and recurses without limit, so all of that is checked here.
#include "Checks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace nyx::plist::detail {
namespace {

constexpr size_t kTrailerSize = 32;

struct Trailer {
    unsigned offsetSize = 0;
    unsigned refSize = 0;
    uint64_t objectCount = 0;
    uint64_t topObject = 0;
    uint64_t tableOffset = 0;
};

// What the reference walk needs to know about one object.
struct Object {
    bool isString = false;
    uint64_t payload = 0;   // string or data bytes once decoded
    uint64_t refsBegin = 0; // byte position of the first reference
    uint64_t keyCount = 0;  // dictionaries: references to keys come first
    uint64_t refCount = 0;  // references that are values
};

bool isSupportedIntSize(unsigned size) {
    return size == 1 || size == 2 || size == 4 || size == 8;
}

uint64_t readBigEndian(std::span<const uint8_t> bytes, uint64_t pos, unsigned size) {
    uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i) {
        value = (value << 8) | bytes[pos + i];
    }
    return value;
}

std::optional<Trailer> readTrailer(std::span<const uint8_t> bytes) {
    // Header, at least one object byte, one offset byte and the trailer.
    if (bytes.size() < kBinaryMagic.size() + 2 + kTrailerSize) {
        return std::nullopt;
    }
    const uint64_t at = bytes.size() - kTrailerSize;
    Trailer trailer;
    trailer.offsetSize = bytes[at + 6];
    trailer.refSize = bytes[at + 7];
    trailer.objectCount = readBigEndian(bytes, at + 8, 8);
    trailer.topObject = readBigEndian(bytes, at + 16, 8);
    trailer.tableOffset = readBigEndian(bytes, at + 24, 8);
    if (!isSupportedIntSize(trailer.offsetSize) || !isSupportedIntSize(trailer.refSize)) {
        return std::nullopt;
    }
    if (trailer.tableOffset <= kBinaryMagic.size() || trailer.tableOffset >= at) {
        return std::nullopt;
    }
    // Every object takes at least one byte of the object area.
    const uint64_t objectArea = trailer.tableOffset - kBinaryMagic.size();
    if (trailer.objectCount == 0 || trailer.objectCount > objectArea) {
        return std::nullopt;
    }
    if (trailer.topObject >= trailer.objectCount) {
        return std::nullopt;
    }
    const uint64_t tableSpace = at - trailer.tableOffset;
    if (trailer.objectCount > tableSpace / trailer.offsetSize) {
        return std::nullopt;
    }
    return trailer;
}

// Parses the objects of a binary file one at a time, keeping every read
// inside the object area that ends where the offset table begins.
class ObjectReader {
public:
    ObjectReader(std::span<const uint8_t> bytes, const Trailer& trailer)
        : bytes_(bytes), trailer_(trailer) {}

    std::optional<Object> read(uint64_t offset) const {
        if (offset < kBinaryMagic.size() || offset >= trailer_.tableOffset) {
            return std::nullopt;
        }
        const uint8_t marker = bytes_[offset];
        const unsigned type = marker >> 4;
        const unsigned info = marker & 0x0f;
        uint64_t pos = offset + 1;
        switch (type) {
        case 0x0: // Only true and false; null and fill have no value here.
            return (marker == 0x08 || marker == 0x09) ? std::optional<Object>(Object{})
                                                      : std::nullopt;
        case 0x1:
            return readInteger(pos, info);
        case 0x2:
            return (info == 2 || info == 3) ? scalar(pos, uint64_t{1} << info) : std::nullopt;
        case 0x3:
            return marker == 0x33 ? readDate(pos) : std::nullopt;
        case 0x4:
            return sized(pos, info, 1, false);
        case 0x5:
            return sized(pos, info, 1, true);
        case 0x6:
            return sized(pos, info, 2, true);
        case 0xA:
            return container(pos, info, false);
        case 0xD:
            return container(pos, info, true);
        default: // UIDs, sets and undefined types are refused.
            return std::nullopt;
        }
    }

    uint64_t reference(uint64_t pos) const { return readBigEndian(bytes_, pos, trailer_.refSize); }

private:
    bool fits(uint64_t pos, uint64_t size) const {
        return pos <= trailer_.tableOffset && size <= trailer_.tableOffset - pos;
    }

    std::optional<Object> scalar(uint64_t pos, uint64_t size) const {
        return fits(pos, size) ? std::optional<Object>(Object{}) : std::nullopt;
    }

    std::optional<Object> readInteger(uint64_t pos, unsigned info) const {
        if (info > 4) {
            return std::nullopt;
        }
        const uint64_t size = uint64_t{1} << info;
        if (!fits(pos, size)) {
            return std::nullopt;
        }
        // The library keeps only the low 64 bits of a 128-bit integer; a
        // non-zero high half would be silently dropped, so it is refused.
        if (size == 16 && readBigEndian(bytes_, pos, 8) != 0) {
            return std::nullopt;
        }
        return Object{};
    }

    std::optional<Object> readDate(uint64_t pos) const {
        if (!fits(pos, 8)) {
            return std::nullopt;
        }
        // The library converts dates to a 32-bit count of seconds; anything
        // outside that range would overflow in the conversion.
        const double seconds = std::bit_cast<double>(readBigEndian(bytes_, pos, 8));
        constexpr double kLow = static_cast<double>(std::numeric_limits<int32_t>::min()) - 1.0;
        constexpr double kHigh = static_cast<double>(std::numeric_limits<int32_t>::max()) + 1.0;
        if (!(seconds > kLow && seconds < kHigh)) {
            return std::nullopt;
        }
        return Object{};
    }

    // Reads the element count that follows a marker: the low nibble, or an
    // integer object after it when the nibble is 0xF.
    std::optional<uint64_t> readLength(uint64_t& pos, unsigned info) const {
        if (info != 0x0f) {
            return info;
        }
        if (!fits(pos, 1)) {
            return std::nullopt;
        }
        const uint8_t marker = bytes_[pos];
        if ((marker >> 4) != 0x1 || (marker & 0x0f) > 3) {
            return std::nullopt;
        }
        const unsigned size = 1u << (marker & 0x0f);
        if (!fits(pos + 1, size)) {
            return std::nullopt;
        }
        const uint64_t length = readBigEndian(bytes_, pos + 1, size);
        pos += 1 + size;
        return length;
    }

    std::optional<Object> sized(uint64_t pos, unsigned info, uint64_t unit, bool isString) const {
        const std::optional<uint64_t> length = readLength(pos, info);
        if (!length || *length > std::numeric_limits<uint64_t>::max() / unit ||
            !fits(pos, *length * unit)) {
            return std::nullopt;
        }
        // The library asserts that its strings have no embedded NUL (an abort,
        // not an error), so such strings are refused here.
        if (isString && containsNul(pos, *length, unit)) {
            return std::nullopt;
        }
        // UTF-16 text may take up to three bytes per unit once in UTF-8.
        Object object;
        object.isString = isString;
        object.payload = *length * (unit == 2 ? 3 : 1);
        return object;
    }

    bool containsNul(uint64_t pos, uint64_t count, uint64_t unit) const {
        for (uint64_t i = 0; i < count; ++i) {
            if (readBigEndian(bytes_, pos + i * unit, static_cast<unsigned>(unit)) == 0) {
                return true;
            }
        }
        return false;
    }

    std::optional<Object> container(uint64_t pos, unsigned info, bool isDictionary) const {
        const std::optional<uint64_t> length = readLength(pos, info);
        if (!length) {
            return std::nullopt;
        }
        const uint64_t perEntry = (isDictionary ? 2u : 1u) * trailer_.refSize;
        if (*length > trailer_.tableOffset / perEntry || !fits(pos, *length * perEntry)) {
            return std::nullopt;
        }
        Object object;
        object.refsBegin = pos;
        object.keyCount = isDictionary ? *length : 0;
        object.refCount = *length;
        for (uint64_t i = 0; i < *length * (isDictionary ? 2 : 1); ++i) {
            if (reference(pos + i * trailer_.refSize) >= trailer_.objectCount) {
                return std::nullopt;
            }
        }
        return object;
    }

    std::span<const uint8_t> bytes_;
    const Trailer& trailer_;
};

std::optional<std::vector<Object>> readObjects(std::span<const uint8_t> bytes,
                                               const Trailer& trailer) {
    const ObjectReader reader(bytes, trailer);
    std::vector<Object> objects;
    objects.reserve(trailer.objectCount);
    for (uint64_t i = 0; i < trailer.objectCount; ++i) {
        const uint64_t entry = trailer.tableOffset + i * trailer.offsetSize;
        std::optional<Object> object = reader.read(readBigEndian(bytes, entry, trailer.offsetSize));
        if (!object) {
            return std::nullopt;
        }
        objects.push_back(*object);
    }
    // Dictionary keys must be strings; the library does not check.
    for (const Object& object : objects) {
        for (uint64_t k = 0; k < object.keyCount; ++k) {
            if (!objects[reader.reference(object.refsBegin + k * trailer.refSize)].isString) {
                return std::nullopt;
            }
        }
    }
    return objects;
}

// Walks the reference graph from the top object without recursion and
// computes, per object, the size and height of the tree it expands to. Size
// is measured twice: in nodes, and in string, key and data bytes, because a
// single large string referenced many times multiplies just the same.
// Results are memoised so shared references cost nothing extra to check;
// reaching an object that is still being expanded means a cycle.
class TreeMeasure {
public:
    TreeMeasure(std::span<const uint8_t> bytes, const Trailer& trailer,
                const std::vector<Object>& objects, const Limits& limits)
        : reader_(bytes, trailer), trailer_(trailer), objects_(objects), limits_(limits),
          state_(objects.size(), State::Unvisited), nodes_(objects.size(), 0),
          payload_(objects.size(), 0), height_(objects.size(), 0) {}

    bool withinLimits() {
        if (!visit(trailer_.topObject)) {
            return false;
        }
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            const Object& object = objects_[frame.index];
            if (frame.next == object.refCount) {
                finish(frame.index);
                stack_.pop_back();
                continue;
            }
            const uint64_t position =
                object.refsBegin + (object.keyCount + frame.next) * trailer_.refSize;
            ++frame.next;
            if (!visit(reader_.reference(position))) {
                return false;
            }
        }
        const uint64_t top = trailer_.topObject;
        return nodes_[top] <= limits_.maxNodes && payload_[top] <= limits_.maxBytes &&
               height_[top] <= limits_.maxDepth;
    }

private:
    enum class State : uint8_t { Unvisited, Expanding, Done };

    struct Frame {
        uint64_t index;
        uint64_t next;
    };

    bool visit(uint64_t index) {
        if (state_[index] == State::Expanding) {
            return false;
        }
        if (state_[index] == State::Done) {
            return true;
        }
        if (stack_.size() >= limits_.maxDepth) {
            return false;
        }
        state_[index] = State::Expanding;
        stack_.push_back({index, 0});
        return true;
    }

    // Sums the children's sizes, saturating just past the limit so that the
    // arithmetic cannot overflow however often subtrees are shared.
    void finish(uint64_t index) {
        const Object& object = objects_[index];
        const uint64_t nodeCap = uint64_t{limits_.maxNodes} + 1;
        const uint64_t payloadCap = uint64_t{limits_.maxBytes} + 1;
        uint64_t nodes = 1;
        uint64_t payload = std::min(payloadCap, object.payload);
        uint64_t height = 0;
        for (uint64_t i = 0; i < object.keyCount; ++i) {
            const uint64_t key = reader_.reference(object.refsBegin + i * trailer_.refSize);
            payload = std::min(payloadCap, payload + objects_[key].payload);
        }
        for (uint64_t i = 0; i < object.refCount; ++i) {
            const uint64_t position = object.refsBegin + (object.keyCount + i) * trailer_.refSize;
            const uint64_t child = reader_.reference(position);
            nodes = std::min(nodeCap, nodes + nodes_[child]);
            payload = std::min(payloadCap, payload + payload_[child]);
            height = std::max(height, height_[child]);
        }
        nodes_[index] = nodes;
        payload_[index] = payload;
        height_[index] = height + 1;
        state_[index] = State::Done;
    }

    ObjectReader reader_;
    const Trailer& trailer_;
    const std::vector<Object>& objects_;
    const Limits& limits_;
    std::vector<State> state_;
    std::vector<uint64_t> nodes_;
    std::vector<uint64_t> payload_;
    std::vector<uint64_t> height_;
    std::vector<Frame> stack_;
};

} // namespace

bool checkBinary(std::span<const uint8_t> bytes, const Limits& limits) {
    if (bytes.size() < kBinaryMagic.size() ||
        std::memcmp(bytes.data(), kBinaryMagic.data(), kBinaryMagic.size()) != 0) {
        return false;
    }
    const std::optional<Trailer> trailer = readTrailer(bytes);
    if (!trailer) {
        return false;
    }
    const std::optional<std::vector<Object>> objects = readObjects(bytes, *trailer);
    if (!objects) {
        return false;
    }
    TreeMeasure measure(bytes, *trailer, *objects, limits);
    return measure.withinLimits();
}

} // namespace nyx::plist::detail
