// Property lists as plain C++ values: the Node tree, readers for the XML and
// binary ("bplist00") encodings, and writers for both. Every file is treated
// as hostile; the readers and writers use no recursion, take time linear in
// their input and refuse anything outside the Limits.
//
//   std::optional<Node> prefs = nyx::plist::readFile(path);
//   if (prefs && prefs->kind() == Kind::Dictionary) { ... }
//   std::optional<std::string> xml = nyx::plist::toXml(*prefs);
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace nyx::plist {

enum class Kind { Boolean, Integer, Real, String, Data, Date, Array, Dictionary };

// A property-list value. Nodes own their children, so copies are deep;
// copying, comparing and destroying use no recursion, so trees of any depth
// are safe.
//
// Integers range over INT64_MIN .. UINT64_MAX: `integer()` is the value when
// `isUnsigned()` is false; otherwise the value is `unsignedInteger()`, above
// INT64_MAX. makeUnsigned of a value that fits int64_t makes a signed node,
// so each number has one representation.
//
// Strings are generalised UTF-8: UTF-8 in which a lone UTF-16 surrogate may
// appear as its own three-byte sequence (a paired surrogate never does). The
// binary form carries such strings; XML cannot.
//
// Dates are seconds since 2001-01-01 00:00:00 UTC, any double.
class Node {
public:
    using Bytes = std::vector<uint8_t>;
    using Array = std::vector<Node>;
    using Entry = std::pair<std::string, Node>;
    using Dictionary = std::vector<Entry>; // keys in file order

    Node() = default;
    Node(const Node& other);
    Node(Node&& other) noexcept = default;
    Node& operator=(const Node& other);
    Node& operator=(Node&& other) noexcept;
    // Scalars die in place; only a container walks its children.
    ~Node() {
        if (isContainer()) {
            releaseTree();
        }
    }

    static Node makeBoolean(bool value) { return holding(value); }
    static Node makeInteger(int64_t value) {
        return holding(Integer{static_cast<uint64_t>(value), false});
    }
    static Node makeUnsigned(uint64_t value);
    static Node makeReal(double value) { return holding(value); }
    static Node makeString(std::string value);
    static Node makeData(Bytes value);
    static Node makeDate(double secondsSince2001) { return holding(Date{secondsSince2001}); }
    static Node makeArray(Array items = {});
    static Node makeDictionary(Dictionary entries = {});

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isContainer() const { return kind() == Kind::Array || kind() == Kind::Dictionary; }

    // Accessors of the member that matches kind(); any other throws
    // std::bad_variant_access.
    bool boolean() const { return std::get<bool>(value_); }
    int64_t integer() const { return static_cast<int64_t>(std::get<Integer>(value_).bits); }
    bool isUnsigned() const { return std::get<Integer>(value_).isUnsigned; }
    uint64_t unsignedInteger() const { return std::get<Integer>(value_).bits; }
    double real() const { return std::get<double>(value_); }
    const std::string& string() const { return std::get<std::string>(value_); }
    std::string& string() { return std::get<std::string>(value_); }
    const Bytes& data() const { return std::get<Bytes>(value_); }
    Bytes& data() { return std::get<Bytes>(value_); }
    double date() const { return std::get<Date>(value_).seconds; }
    const Array& array() const { return std::get<Array>(value_); }
    Array& array() { return std::get<Array>(value_); }
    const Dictionary& dictionary() const { return std::get<Dictionary>(value_); }
    Dictionary& dictionary() { return std::get<Dictionary>(value_); }

    // Compares kind and value. Reals and dates compare as numbers except that
    // NaN equals NaN and -0.0 differs from 0.0, so that a tree equals itself
    // and a lost sign is noticed.
    friend bool operator==(const Node& lhs, const Node& rhs);

private:
    struct Integer {
        uint64_t bits = 0;
        bool isUnsigned = false;
    };
    struct Date {
        double seconds = 0;
    };

    // Moves the children out into `out`, leaving this node's container empty.
    void releaseChildrenInto(std::vector<Node>& out);
    // Destroys the children of a container with an explicit stack.
    void releaseTree();

    // The alternatives are in the order of Kind.
    std::variant<bool, Integer, double, std::string, Bytes, Date, Array, Dictionary> value_;

    template <class Alternative, class V>
    Node(std::in_place_type_t<Alternative> type, V&& value)
        : value_(type, std::forward<V>(value)) {}

    // A node holding one alternative of the variant, made in place; the
    // make* factories.
    template <class V>
    static Node holding(V&& value) {
        using Alternative = std::remove_cvref_t<V>;
        return Node(std::in_place_type<Alternative>, std::forward<V>(value));
    }
};

// Bounds applied to untrusted input.
//
// maxBytes caps the file (checked with fstat before a byte is read) and the
// string, key and data bytes of the tree a binary file expands to, where one
// shared object may be referenced many times.
//
// maxDepth counts a scalar root as 1 and adds one per container level. The
// codec itself has no use for it (nothing recurses); it is there because
// Foundation releases nested containers recursively, and no real preference
// file nests deeper.
//
// maxNodes counts every value (keys are not counted separately); a value
// referenced twice in a binary file counts twice. A binary file may also not
// expand to more nodes than twice its size plus 1024, nor to more string,
// key and data bytes than sixteen times its size plus 64 KiB, so the memory
// a tree takes stays proportional to the file it came from.
struct Limits {
    size_t maxBytes = size_t{16} << 20;
    size_t maxDepth = 512;
    size_t maxNodes = size_t{4} << 20;
};

// The tighter bounds of the files an app reads while it launches: the
// loader's filters and what injected add-ons read from their static
// initialisers (preference and theme files). The launch waits for them, so
// their cost must stay small whatever they hold. The memory a read takes is
// at most a few bytes per byte of the file (file, text and decoded payload)
// plus a few hundred bytes per node (the node and the object it becomes),
// so the two caps together bound it; docs/plist.md has the figures. Real
// launch files are a few KiB; 3 MiB leaves room for a preference file that
// carries 2 MiB of data, and 16 Ki nodes for over two thousand themes.
inline constexpr Limits kLaunchLimits{
    .maxBytes = size_t{3} << 20, .maxDepth = 512, .maxNodes = size_t{16} << 10};

// Parses an XML or binary ("bplist00") property list with any root type.
// Returns nullopt for empty, oversized, malformed or out-of-limit input, for
// strings that are not valid UTF-8 (binary UTF-16 strings may carry lone
// surrogates, which are kept), and for integers outside INT64_MIN ..
// UINT64_MAX. Within a dictionary a repeated key keeps its first position
// and takes its last value, in both encodings.
std::optional<Node> parse(std::span<const uint8_t> bytes, const Limits& limits = {});

// Reads and parses the regular file open on `fd` (which stays open). Anything
// but a regular file, an empty file and one over limits.maxBytes are refused
// after fstat, before a byte is read. Open the file with O_NONBLOCK.
std::optional<Node> readFd(int fd, const Limits& limits = {});

// Reads and parses a regular file. The size is checked on the opened file
// before any byte is read, so an oversized file costs no memory.
std::optional<Node> readFile(const std::string& path, const Limits& limits = {});

// What parse() finds under one key of the dictionary at the root.
struct RootEntry {
    bool dictionary = false;   // parse() answers a dictionary
    std::optional<Node> value; // its value under the key, when it has one
};

// The entry under `key` of the dictionary parse() would answer for `bytes`,
// with the same refusals. A binary file and a plain XML document (the
// scanner's, XmlScanner.h) are checked whole but only that entry's value is
// built; any other document is parsed whole.
RootEntry findRootEntry(std::span<const uint8_t> bytes, std::string_view key,
                        const Limits& limits = {});

// findRootEntry on the regular file open on `fd`, refused as readFd refuses.
RootEntry readRootEntry(int fd, std::string_view key, const Limits& limits = {});

// Which key of the root dictionary a lookup wants, asked with each key
// (UTF-8, in file order, possibly more than once); it must answer true for
// one key at most. A lookup whose key is costly to make (a case mapping of
// a long name) makes it here only for keys that could be it.
using RootKeyMatch = std::function<bool(std::string_view key)>;

// findRootEntry and readRootEntry for the key `isKey` picks.
RootEntry findRootEntry(std::span<const uint8_t> bytes, const RootKeyMatch& isKey,
                        const Limits& limits = {});
RootEntry readRootEntry(int fd, const RootKeyMatch& isKey, const Limits& limits = {});

// Encodes a tree as an XML property list. Returns nullopt if the tree is
// deeper than limits.maxDepth, holds a string or key that XML cannot carry
// (invalid UTF-8, a lone surrogate, NUL and the other control characters but
// tab, line feed and carriage return), or a date outside the years 0000 to
// 9999. Dates are written rounded down to the whole second. A dictionary
// that repeats a key is written as a reader sees it: once, at its first
// position, with its last value.
std::optional<std::string> toXml(const Node& node, const Limits& limits = {});

// Encodes a tree as a binary property list. Every tree whose strings are
// valid generalised UTF-8 can be written; duplicate keys are treated as by
// toXml. Returns nullopt for a deeper tree than limits.maxDepth or an
// invalid string.
std::optional<std::vector<uint8_t>> toBinary(const Node& node, const Limits& limits = {});

} // namespace nyx::plist
