// Property lists as plain C++ values: the Node tree, and a reader for the XML
// and binary encodings plus an XML writer. The reader treats every file as
// hostile; it refuses anything outside the Limits before the library expands it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace nyx::plist {

enum class Kind { Boolean, Integer, Real, String, Data, Date, Array, Dictionary };

// A property-list value. Only the member that matches `kind` is meaningful;
// the others stay empty. Nodes own their children, so copies are deep.
//
// Integers are signed 64-bit. Files may encode unsigned values above
// INT64_MAX; the reader refuses such files rather than clamping, because a
// clamped value would silently differ from what the writer meant.
//
// Dates are seconds since 2001-01-01 00:00:00 UTC and must fit a signed
// 32-bit count of seconds (roughly 1933 to 2069), which is what the
// underlying library can carry. XML dates hold whole seconds only.
struct Node {
    Kind kind = Kind::Boolean;
    bool boolean = false;
    int64_t integer = 0;
    double real = 0.0;
    std::string string; // UTF-8
    std::vector<uint8_t> data;
    double date = 0.0;
    std::vector<Node> array;
    std::vector<std::pair<std::string, Node>> dictionary; // keys in file order

    static Node makeBoolean(bool value);
    static Node makeInteger(int64_t value);
    static Node makeReal(double value);
    static Node makeString(std::string value);
    static Node makeData(std::vector<uint8_t> value);
    static Node makeDate(double secondsSince2001);
    static Node makeArray(std::vector<Node> items = {});
    static Node makeDictionary(std::vector<std::pair<std::string, Node>> entries = {});

    // Compares kind and the member that belongs to it. Reals and dates that
    // are both NaN compare equal so that a parsed tree equals itself.
    friend bool operator==(const Node& lhs, const Node& rhs);
};

// Bounds applied to untrusted input. Depth counts a scalar root as 1 and adds
// one per container level. Nodes count every value (dictionary keys are not
// counted separately); in binary files a value referenced twice counts twice,
// because that is how large the tree becomes once expanded. For the same
// reason the string, key and data bytes of an expanded binary tree may not
// exceed maxBytes, so sharing cannot multiply one large string.
struct Limits {
    size_t maxBytes = 1 << 20;
    size_t maxDepth = 512;
    size_t maxNodes = 100000;
};

// Parses an XML or binary ("bplist00") property list with any root type.
// Returns nullopt for empty, oversized, malformed or out-of-limit input, for
// strings that are not valid UTF-8, for binary dictionaries with duplicate
// keys and for integers outside the signed 64-bit range.
std::optional<Node> parse(std::span<const uint8_t> bytes, const Limits& limits = {});

// Reads and parses the regular file open on `fd` (which stays open). Anything
// but a regular file, an empty file and one over limits.maxBytes are refused
// after fstat, before a byte is read. Open the file with O_NONBLOCK.
std::optional<Node> readFd(int fd, const Limits& limits = {});

// Reads and parses a regular file. The size is checked on the opened file
// before any byte is read, so an oversized file costs no memory.
std::optional<Node> readFile(const std::string& path, const Limits& limits = {});

// Encodes a tree as an XML property list. Returns nullopt if the tree is
// deeper than limits.maxDepth, holds a string that is not valid UTF-8 or that
// contains characters XML cannot carry (NUL and most control characters), a
// dictionary with duplicate keys, or a date outside the representable range.
// Dates are written rounded down to the whole second.
std::optional<std::string> toXml(const Node& node, const Limits& limits = {});

// Writes the XML encoding to `path` atomically: the data goes to a temporary
// file in the same folder, is flushed to disk and then renamed over the
// target, so readers see either the old or the new content. An existing
// target keeps its permission bits; a new file is private to its owner (0600).
// Returns false on any failure, leaving no temporary file behind.
bool writeXmlFile(const Node& node, const std::string& path);

} // namespace nyx::plist
