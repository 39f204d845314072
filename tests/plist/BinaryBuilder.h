// A test helper that assembles binary property lists by hand, for arbitrary
// (also hostile) object graphs and for values no other writer produces.
#pragma once

#include "PropertyList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nyx::plist::testing {

using Bytes = std::vector<uint8_t>;

// Object encodings, each a marker byte followed by its payload.
Bytes boolObject(bool value);
Bytes intObject(int64_t value);
Bytes asciiObject(const std::string& text);
Bytes utf16Object(const std::u16string& units);
Bytes wideIntObject(uint64_t high, uint64_t low); // the sixteen-byte integer form
Bytes dataObject(size_t claimedLength, const Bytes& payload);
Bytes dateObject(double seconds);
Bytes arrayObject(const std::vector<uint64_t>& refs, unsigned refSize);
Bytes dictObject(const std::vector<uint64_t>& keys, const std::vector<uint64_t>& values,
                 unsigned refSize);

// Trailer fields to overwrite after assembly, to produce corrupt files.
struct TrailerEdit {
    std::optional<uint8_t> offsetSize{};
    std::optional<uint8_t> refSize{};
    std::optional<uint64_t> objectCount{};
    std::optional<uint64_t> topObject{};
    std::optional<uint64_t> tableOffset{};
    std::optional<uint64_t> firstOffset{}; // replaces the first offset-table entry
};

// Assembles objects into a file: header, objects in order, offset table of
// the given entry size, trailer.
class BinaryBuilder {
public:
    explicit BinaryBuilder(unsigned refSize = 1, unsigned offsetSize = 4)
        : refSize_(refSize), offsetSize_(offsetSize) {}

    unsigned refSize() const { return refSize_; }
    uint64_t add(Bytes object);
    // Replaces an object added earlier, e.g. a container whose references
    // were not known when its place was taken.
    void replace(uint64_t index, Bytes object) { objects_.at(index) = std::move(object); }
    Bytes build(uint64_t topObject, const TrailerEdit& edit = {}) const;

private:
    unsigned refSize_;
    unsigned offsetSize_;
    std::vector<Bytes> objects_;
};

} // namespace nyx::plist::testing
