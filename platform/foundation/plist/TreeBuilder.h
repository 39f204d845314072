// Builds a Node tree from the events of a reader (open a container, a key, a
// value, close), with an explicit stack of open containers in place of
// recursion. Both readers use it, so both apply the same limits and the same
// rule for a repeated dictionary key: first position, last value.
#pragma once

#include "PropertyList.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nyx::plist::detail {

class TreeBuilder {
public:
    explicit TreeBuilder(const Limits& limits) : limits_(limits) {}
    // A builder that keeps, of a dictionary at the root, only the entries
    // under `rootKey`: every other entry is checked against the limits and
    // the rules as ever, then dropped, so the tree holds the one entry
    // wanted (or none). `rootKey` must outlive the builder.
    TreeBuilder(const Limits& limits, std::string_view rootKey)
        : limits_(limits), rootKey_([rootKey](std::string_view key) { return key == rootKey; }) {}
    // The same for the root key `isKey` picks.
    TreeBuilder(const Limits& limits, RootKeyMatch isKey)
        : limits_(limits), rootKey_(std::move(isKey)) {}

    // Each returns false when the event is out of place or over a limit;
    // after that the builder must not be used again.
    // `capacity` is room reserved for the members, for a reader that knows
    // their number before it gives them (the binary form states it, and its
    // reader has checked that the tree it expands to is within the limits).
    bool openArray(size_t capacity = 0);
    bool openDictionary(size_t capacity = 0);
    bool key(std::string&& key);
    bool value(Node&& scalar);
    bool close();

    bool inDictionary() const;
    bool awaitingValue() const; // a dictionary key has been given
    // Whether the value given next is dropped, so that a reader need not
    // gather its text.
    bool dropping() const;
    bool done() const { return root_.has_value() && open_.empty(); }

    // The finished tree, once the root value is complete.
    std::optional<Node> finish();

private:
    struct Frame {
        Node node;
        std::optional<std::string> key;
        bool dropped = false;   // the container is dropped, and all it holds
        bool dropsNext = false; // the value under `key` is dropped
    };

    // A dictionary's entries are taken in file order as they come; a key
    // given twice is merged when the dictionary closes, in one sort of the
    // entries' positions by key (n log n comparisons whatever the keys, so
    // that no crafted set of keys can make it slow, and no index to keep).
    static void mergeRepeatedKeys(Node::Dictionary& entries);

    bool open(Node&& container);
    bool count();
    bool place(Node&& value);

    const Limits& limits_;
    std::vector<Frame> open_;
    std::optional<Node> root_;
    RootKeyMatch rootKey_; // empty: every entry is kept
    size_t nodes_ = 0;
};

} // namespace nyx::plist::detail
