// The binary property-list reader. A file is a header, objects, a table of
// object offsets and a trailer; containers hold references (indices into the
// offset table), so one object may be referenced many times and a hostile
// file may reference in circles. Reading therefore runs in two passes over
// the reference graph, both with explicit stacks: the first measures, with
// memoisation, what every object expands to and refuses cycles and oversized
// expansions before anything is built; the second builds the tree.
#include "Codec.h"
#include "TreeBuilder.h"
#include "Utf8.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>
#include <memory>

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

enum class Type : uint8_t { Boolean, Integer, Real, Date, Data, Ascii, Utf16, Array, Dictionary };

// Where one object's payload lies and what it holds. For strings and data
// `count` is the length in units; for containers the number of entries,
// whose references start at `pos` (keys first, for dictionaries).
struct Object {
    Type type = Type::Boolean;
    unsigned info = 0; // the marker's low nibble
    uint64_t pos = 0;
    uint64_t count = 0;

    bool isContainer() const { return type == Type::Array || type == Type::Dictionary; }
    bool isString() const { return type == Type::Ascii || type == Type::Utf16; }
    uint64_t refCount() const { return type == Type::Dictionary ? 2 * count : count; }
    // The bytes the payload takes once decoded (UTF-16 at most three per unit).
    uint64_t payload() const {
        if (type == Type::Data || type == Type::Ascii) {
            return count;
        }
        return type == Type::Utf16 ? 3 * count : 0;
    }
};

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
    const auto validSize = [](unsigned size) { return size >= 1 && size <= 8; };
    if (!validSize(trailer.offsetSize) || !validSize(trailer.refSize)) {
        return std::nullopt;
    }
    if (trailer.tableOffset <= kBinaryMagic.size() || trailer.tableOffset >= at) {
        return std::nullopt;
    }
    // Every object takes at least one byte of the object area.
    const uint64_t objectArea = trailer.tableOffset - kBinaryMagic.size();
    if (trailer.objectCount == 0 || trailer.objectCount > objectArea ||
        trailer.topObject >= trailer.objectCount) {
        return std::nullopt;
    }
    if (trailer.objectCount > (at - trailer.tableOffset) / trailer.offsetSize) {
        return std::nullopt;
    }
    return trailer;
}

// Reads single objects, keeping every read inside the object area that ends
// where the offset table begins.
class ObjectReader {
public:
    ObjectReader(std::span<const uint8_t> bytes, const Trailer& trailer)
        : bytes_(bytes), trailer_(trailer) {}

    std::optional<Object> object(uint64_t index) const {
        const uint64_t entry = trailer_.tableOffset + index * trailer_.offsetSize;
        const uint64_t offset = readBigEndian(bytes_, entry, trailer_.offsetSize);
        if (offset < kBinaryMagic.size() || offset >= trailer_.tableOffset) {
            return std::nullopt;
        }
        const uint8_t marker = bytes_[offset];
        const unsigned info = marker & 0x0f;
        const uint64_t pos = offset + 1;
        switch (marker >> 4) {
        case 0x0: // Only false and true; null and fill carry no value.
            return (info == 0x8 || info == 0x9) ? fixed(Type::Boolean, info, pos, 0) : std::nullopt;
        case 0x1:
            return info <= 4 ? fixed(Type::Integer, info, pos, uint64_t{1} << info) : std::nullopt;
        case 0x2:
            return (info == 2 || info == 3) ? fixed(Type::Real, info, pos, uint64_t{1} << info)
                                            : std::nullopt;
        case 0x3:
            return info == 3 ? fixed(Type::Date, info, pos, 8) : std::nullopt;
        case 0x4:
            return sized(Type::Data, pos, info, 1);
        case 0x5:
            return sized(Type::Ascii, pos, info, 1);
        case 0x6:
            return sized(Type::Utf16, pos, info, 2);
        case 0xA:
            return sized(Type::Array, pos, info, trailer_.refSize);
        case 0xD:
            return sized(Type::Dictionary, pos, info, 2 * trailer_.refSize);
        default: // UIDs, sets and undefined types are refused.
            return std::nullopt;
        }
    }

    // The object index of reference `i` of a container; nullopt when it
    // points past the offset table.
    std::optional<uint64_t> reference(const Object& container, uint64_t i) const {
        const uint64_t ref =
            readBigEndian(bytes_, container.pos + i * trailer_.refSize, trailer_.refSize);
        return ref < trailer_.objectCount ? std::optional<uint64_t>(ref) : std::nullopt;
    }

    std::span<const uint8_t> payload(const Object& object, uint64_t unit) const {
        return bytes_.subspan(object.pos, object.count * unit);
    }

    // The fixed-size payload of a number or date.
    std::span<const uint8_t> number(const Object& object) const {
        return bytes_.subspan(object.pos, object.type == Type::Date ? 8 : size_t{1} << object.info);
    }

private:
    bool fits(uint64_t pos, uint64_t size) const {
        return pos <= trailer_.tableOffset && size <= trailer_.tableOffset - pos;
    }

    std::optional<Object> fixed(Type type, unsigned info, uint64_t pos, uint64_t size) const {
        return fits(pos, size) ? std::optional<Object>(Object{type, info, pos, 0}) : std::nullopt;
    }

    // The element count that follows a marker: the low nibble, or an integer
    // object after it when the nibble is 0xF.
    std::optional<uint64_t> length(uint64_t& pos, unsigned info) const {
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
        const uint64_t value = readBigEndian(bytes_, pos + 1, size);
        pos += 1 + size;
        return value;
    }

    std::optional<Object> sized(Type type, uint64_t pos, unsigned info, uint64_t unit) const {
        const std::optional<uint64_t> count = length(pos, info);
        if (!count || *count > trailer_.tableOffset / unit || !fits(pos, *count * unit)) {
            return std::nullopt;
        }
        return Object{type, info, pos, *count};
    }

    std::span<const uint8_t> bytes_;
    const Trailer& trailer_;
};

// A zero-filled array from calloc: the pages of a large file's per-object
// tables only become resident where the walk touches them.
template <class T>
class ZeroedArray {
public:
    explicit ZeroedArray(size_t size) : data_(static_cast<T*>(std::calloc(size, sizeof(T)))) {}
    explicit operator bool() const { return data_ != nullptr; }
    T& operator[](size_t i) { return data_.get()[i]; }

private:
    struct Free {
        void operator()(T* memory) const { std::free(memory); }
    };
    std::unique_ptr<T, Free> data_;
};

// The first pass: per object, the number of nodes, payload bytes and levels
// it expands to, computed once per object (memoised), so that shared
// references cost nothing extra to measure. Sums saturate just past their
// budget. Reaching an object that is still being expanded means a cycle.
class Measure {
public:
    Measure(const ObjectReader& reader, const Trailer& trailer, size_t nodeBudget,
            size_t byteBudget, size_t maxDepth)
        : reader_(reader), trailer_(trailer), nodeBudget_(nodeBudget), byteBudget_(byteBudget),
          maxDepth_(maxDepth), measured_(trailer.objectCount) {}

    bool withinLimits() {
        if (!measured_ || !visit(trailer_.topObject)) {
            return false;
        }
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            if (frame.next == frame.object.refCount()) {
                const Frame done = frame;
                stack_.pop_back();
                if (!finish(done)) {
                    return false;
                }
                continue;
            }
            const std::optional<uint64_t> child = reader_.reference(frame.object, frame.next++);
            if (!child || !visit(*child)) {
                return false;
            }
        }
        return true;
    }

    // The decoded object at `index`, once withinLimits() has reached it.
    // The second pass takes every object from here instead of decoding its
    // marker and length again.
    const Object& object(uint64_t index) { return measured_[index].object; }

private:
    static constexpr uint32_t kExpanding = std::numeric_limits<uint32_t>::max();

    struct Frame {
        uint64_t index;
        Object object;
        uint64_t next;
    };

    // Leaves are measured at once; containers are pushed to be finished
    // when all their references have been visited.
    bool visit(uint64_t index) {
        Measured& measured = measured_[index];
        if (measured.height == kExpanding) {
            return false;
        }
        if (measured.height != 0) {
            return true;
        }
        const std::optional<Object> object = reader_.object(index);
        if (!object) {
            return false;
        }
        measured.object = *object;
        if (!object->isContainer()) {
            return record(index, 1, object->payload(), 1);
        }
        if (stack_.size() >= maxDepth_) {
            return false;
        }
        measured.height = kExpanding;
        stack_.push_back({index, *object, 0});
        return true;
    }

    bool finish(const Frame& frame) {
        const Object& object = frame.object;
        uint64_t nodes = 1;
        uint64_t payload = 0;
        uint64_t height = 0;
        for (uint64_t i = 0; i < object.refCount(); ++i) {
            const uint64_t child = *reader_.reference(object, i);
            const bool isKey = object.type == Type::Dictionary && i < object.count;
            if (isKey && !isStringObject(child)) {
                return false;
            }
            // A key is not a node of its own, but its bytes are copied.
            const Measured& measured = measured_[child];
            nodes += isKey ? 0 : measured.nodes;
            payload += measured.payload;
            height = std::max<uint64_t>(height, measured.height);
            if (nodes > nodeBudget_ || payload > byteBudget_) {
                return false;
            }
        }
        return record(frame.index, nodes, payload, height + 1);
    }

    // Every reference of a finished container has been visited and decoded.
    bool isStringObject(uint64_t index) { return measured_[index].object.isString(); }

    bool record(uint64_t index, uint64_t nodes, uint64_t payload, uint64_t height) {
        if (nodes > nodeBudget_ || payload > byteBudget_ || height > maxDepth_) {
            return false;
        }
        Measured& measured = measured_[index];
        measured.nodes = static_cast<uint32_t>(nodes);
        measured.payload = static_cast<uint32_t>(payload);
        measured.height = static_cast<uint32_t>(height);
        return true;
    }

    const ObjectReader& reader_;
    const Trailer& trailer_;
    const size_t nodeBudget_;
    const size_t byteBudget_;
    const size_t maxDepth_;
    // One record per object, so that a visit touches one place: the
    // decoded object (valid where height is not 0) and what it expands to.
    struct Measured {
        Object object;
        uint32_t nodes;
        uint32_t payload;
        uint32_t height; // 0: not yet seen
    };
    ZeroedArray<Measured> measured_;
    std::vector<Frame> stack_;
};

std::optional<Node> integer(std::span<const uint8_t> bytes) {
    // One, two and four bytes are unsigned; eight are signed, as is the
    // sixteen-byte form, accepted where its value fits 64 bits.
    const uint64_t low = readBigEndian(bytes, bytes.size() - std::min<size_t>(8, bytes.size()),
                                       static_cast<unsigned>(std::min<size_t>(8, bytes.size())));
    if (bytes.size() < 8) {
        return Node::makeUnsigned(low);
    }
    if (bytes.size() == 8) {
        return Node::makeInteger(static_cast<int64_t>(low));
    }
    const uint64_t high = readBigEndian(bytes, 0, 8);
    if (high == 0) {
        return Node::makeUnsigned(low);
    }
    const bool negative64 = high == std::numeric_limits<uint64_t>::max() && (low >> 63) != 0;
    return negative64 ? std::optional<Node>(Node::makeInteger(static_cast<int64_t>(low)))
                      : std::nullopt;
}

double real(std::span<const uint8_t> bytes) {
    if (bytes.size() == 4) {
        return std::bit_cast<float>(static_cast<uint32_t>(readBigEndian(bytes, 0, 4)));
    }
    return std::bit_cast<double>(readBigEndian(bytes, 0, 8));
}

std::optional<std::string> string(const ObjectReader& reader, const Object& object) {
    if (object.type == Type::Ascii) {
        const std::span<const uint8_t> bytes = reader.payload(object, 1);
        std::string text(bytes.begin(), bytes.end());
        return isValidUtf8(text) ? std::optional<std::string>(std::move(text)) : std::nullopt;
    }
    const std::span<const uint8_t> bytes = reader.payload(object, 2);
    std::u16string units(object.count, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    }
    std::string text;
    text.reserve(units.size());
    appendWtf8FromUtf16(text, units);
    return text;
}

std::optional<Node> scalar(const ObjectReader& reader, const Object& object) {
    switch (object.type) {
    case Type::Boolean:
        return Node::makeBoolean(object.info == 0x9);
    case Type::Integer:
        return integer(reader.number(object));
    case Type::Real:
        return Node::makeReal(real(reader.number(object)));
    case Type::Date:
        return Node::makeDate(real(reader.number(object)));
    case Type::Data: {
        const std::span<const uint8_t> bytes = reader.payload(object, 1);
        return Node::makeData(Node::Bytes(bytes.begin(), bytes.end()));
    }
    case Type::Ascii:
    case Type::Utf16: {
        std::optional<std::string> text = string(reader, object);
        return text ? std::optional<Node>(Node::makeString(std::move(*text))) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Whether scalar() would make a node of `object`, without making it: what
// a value the tree drops is checked for.
bool isReadableScalar(const ObjectReader& reader, const Object& object) {
    switch (object.type) {
    case Type::Integer:
        return integer(reader.number(object)).has_value();
    case Type::Ascii: {
        const std::span<const uint8_t> bytes = reader.payload(object, 1);
        return isValidUtf8(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    default:
        return !object.isContainer();
    }
}

// The second pass: expands the measured graph into a tree. References and
// key types were checked by the first pass. With a root key match, the tree
// keeps of a dictionary at the root only the entries under the key it picks; the values
// it drops are checked as if they were kept.
class Build {
public:
    Build(const ObjectReader& reader, Measure& measured, const Limits& limits,
          const RootKeyMatch& isKey)
        : reader_(reader), measured_(measured),
          builder_(isKey ? TreeBuilder(limits, isKey) : TreeBuilder(limits)) {}

    std::optional<Node> run(uint64_t top) {
        if (!enter(top)) {
            return std::nullopt;
        }
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            const Object object = frame.object;
            if (frame.next == object.count) {
                stack_.pop_back();
                if (!builder_.close()) {
                    return std::nullopt;
                }
                continue;
            }
            const uint64_t i = frame.next++;
            if (object.type == Type::Dictionary && !key(*reader_.reference(object, i))) {
                return std::nullopt;
            }
            const uint64_t valueRef = object.type == Type::Dictionary ? object.count + i : i;
            if (!enter(*reader_.reference(object, valueRef))) {
                return std::nullopt;
            }
        }
        return builder_.finish();
    }

private:
    struct Frame {
        Object object;
        uint64_t next;
    };

    bool key(uint64_t index) {
        const Object& object = measured_.object(index);
        // A key inside a dropped container is checked, not read.
        if (builder_.dropping()) {
            return isReadableScalar(reader_, object) && builder_.key(std::string());
        }
        std::optional<std::string> text = string(reader_, object);
        return text && builder_.key(std::move(*text));
    }

    bool enter(uint64_t index) {
        const Object& object = measured_.object(index);
        if (!object.isContainer() && builder_.dropping()) {
            // The builder counts the value and drops it; its kind is of no matter.
            return isReadableScalar(reader_, object) && builder_.value(Node::makeBoolean(false));
        }
        if (!object.isContainer()) {
            std::optional<Node> value = scalar(reader_, object);
            return value && builder_.value(std::move(*value));
        }
        // The measuring pass counted these members among the nodes the tree
        // may hold, so the room reserved is within the same budget. A
        // container the tree drops keeps no members and needs no room.
        const auto members = builder_.dropping() ? size_t{0} : static_cast<size_t>(object.count);
        const bool opened = object.type == Type::Array ? builder_.openArray(members)
                                                       : builder_.openDictionary(members);
        stack_.push_back({object, 0});
        return opened;
    }

    const ObjectReader& reader_;
    Measure& measured_;
    TreeBuilder builder_;
    std::vector<Frame> stack_;
};

} // namespace

// The measure keeps its sums in 32 bits, hence the final cap.
constexpr size_t kMeasurable = std::numeric_limits<uint32_t>::max() - 1;

size_t expandedNodeBudget(size_t fileSize, const Limits& limits) {
    constexpr size_t kAllowance = 1024;
    return std::min({limits.maxNodes, 2 * fileSize + kAllowance, kMeasurable});
}

size_t expandedByteBudget(size_t fileSize, const Limits& limits) {
    constexpr size_t kAllowance = size_t{64} << 10;
    return std::min({limits.maxBytes, 16 * fileSize + kAllowance, kMeasurable});
}

std::optional<Node> parseBinary(std::span<const uint8_t> bytes, const Limits& limits) {
    return parseBinaryEntry(bytes, RootKeyMatch(), limits);
}

std::optional<Node> parseBinaryEntry(std::span<const uint8_t> bytes, const RootKeyMatch& isKey,
                                     const Limits& limits) {
    const std::optional<Trailer> trailer = readTrailer(bytes);
    if (!trailer) {
        return std::nullopt;
    }
    const ObjectReader reader(bytes, *trailer);
    Measure measure(reader, *trailer, expandedNodeBudget(bytes.size(), limits),
                    expandedByteBudget(bytes.size(), limits), limits.maxDepth);
    if (!measure.withinLimits()) {
        return std::nullopt;
    }
    Build build(reader, measure, limits, isKey);
    return build.run(trailer->topObject);
}

} // namespace nyx::plist::detail
