// Binary property-list assembly for tests. Big-endian throughout, as the
// format requires.
#include "BinaryBuilder.h"

#include <bit>

namespace nyx::plist::testing {
namespace {

// Appends the low `size` bytes of the value, most significant first, so 0x0102 at size 2 gives
// 0x01, 0x02. Higher bytes are dropped without notice: reference 256 at size 1 is written as 0.
// Sizes above 8 would shift by 64 bits or more, which is undefined.
void putBigEndian(Bytes& out, uint64_t value, unsigned size) {
    for (unsigned i = size; i-- > 0;) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// A marker whose low nibble holds a count, or 0xF followed by an integer
// object when the count does not fit.
Bytes countedMarker(uint8_t type, uint64_t count) {
    Bytes out;
    // Fifteen itself needs the long form, because the nibble 0xF announces it. A 14-character
    // ASCII string starts with 0x5E, a 15-character one with 0x5F, 0x13 and an eight-byte count.
    if (count < 15) {
        out.push_back(static_cast<uint8_t>(type << 4 | count));
        return out;
    }
    out.push_back(static_cast<uint8_t>(type << 4 | 0x0f));
    out.push_back(0x13);
    putBigEndian(out, count, 8);
    return out;
}

void putRefs(Bytes& out, const std::vector<uint64_t>& refs, unsigned refSize) {
    for (const uint64_t ref : refs) {
        putBigEndian(out, ref, refSize);
    }
}

} // namespace

Bytes boolObject(bool value) {
    return {static_cast<uint8_t>(value ? 0x09 : 0x08)};
}

Bytes intObject(int64_t value) {
    Bytes out{0x13};
    putBigEndian(out, static_cast<uint64_t>(value), 8);
    return out;
}

Bytes asciiObject(const std::string& text) {
    Bytes out = countedMarker(0x5, text.size());
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

Bytes utf16Object(const std::u16string& units) {
    // The count is in UTF-16 units, not bytes: four units give marker 0x64 and eight bytes of
    // payload.
    Bytes out = countedMarker(0x6, units.size());
    for (const char16_t unit : units) {
        putBigEndian(out, unit, 2);
    }
    return out;
}

Bytes wideIntObject(uint64_t high, uint64_t low) {
    Bytes out{0x14};
    putBigEndian(out, high, 8);
    putBigEndian(out, low, 8);
    return out;
}

Bytes dataObject(size_t claimedLength, const Bytes& payload) {
    // The claimed length goes into the marker unchecked against the payload, so a test can
    // announce more or fewer bytes than follow.
    Bytes out = countedMarker(0x4, claimedLength);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Bytes dateObject(double seconds) {
    Bytes out{0x33};
    putBigEndian(out, std::bit_cast<uint64_t>(seconds), 8);
    return out;
}

Bytes arrayObject(const std::vector<uint64_t>& refs, unsigned refSize) {
    Bytes out = countedMarker(0xA, refs.size());
    putRefs(out, refs, refSize);
    return out;
}

Bytes dictObject(const std::vector<uint64_t>& keys, const std::vector<uint64_t>& values,
                 unsigned refSize) {
    // The count comes from the keys alone, so the caller must pass as many values. All key
    // references precede all value references.
    Bytes out = countedMarker(0xD, keys.size());
    putRefs(out, keys, refSize);
    putRefs(out, values, refSize);
    return out;
}

uint64_t BinaryBuilder::add(Bytes object) {
    objects_.push_back(std::move(object));
    return objects_.size() - 1;
}

Bytes BinaryBuilder::build(uint64_t topObject, const TrailerEdit& edit) const {
    Bytes out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<uint64_t> offsets;
    for (const Bytes& object : objects_) {
        // Offsets count from the start of the file, header included, so the first object lies at
        // 8.
        offsets.push_back(out.size());
        out.insert(out.end(), object.begin(), object.end());
    }
    // This changes the table entry while the object stays where it is. The emptiness test guards
    // front(), which is undefined on an empty vector.
    if (edit.firstOffset && !offsets.empty()) {
        offsets.front() = *edit.firstOffset;
    }
    const uint64_t tableOffset = out.size();
    for (const uint64_t offset : offsets) {
        putBigEndian(out, offset, offsetSize_);
    }
    // Six zero bytes, two one-byte sizes and three eight-byte numbers make the 32-byte trailer.
    // Edits here alter the recorded fields and not the layout above: the table keeps entries of
    // offsetSize_ bytes.
    out.insert(out.end(), 6, 0);
    out.push_back(edit.offsetSize.value_or(static_cast<uint8_t>(offsetSize_)));
    out.push_back(edit.refSize.value_or(static_cast<uint8_t>(refSize_)));
    putBigEndian(out, edit.objectCount.value_or(objects_.size()), 8);
    putBigEndian(out, edit.topObject.value_or(topObject), 8);
    putBigEndian(out, edit.tableOffset.value_or(tableOffset), 8);
    return out;
}

} // namespace nyx::plist::testing
