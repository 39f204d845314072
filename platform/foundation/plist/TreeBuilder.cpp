// The tree builder shared by the XML and binary readers.
#include "TreeBuilder.h"

namespace nyx::plist::detail {

bool TreeBuilder::count() {
    return ++nodes_ <= limits_.maxNodes && open_.size() + 1 <= limits_.maxDepth;
}

bool TreeBuilder::open(Node&& container) {
    if (root_ || !count()) {
        return false;
    }
    if (inDictionary() && !awaitingValue()) {
        return false;
    }
    open_.push_back(Frame{std::move(container), std::nullopt, nullptr});
    return true;
}

bool TreeBuilder::openArray(size_t capacity) {
    Node::Array items;
    items.reserve(capacity);
    return open(Node::makeArray(std::move(items)));
}

bool TreeBuilder::openDictionary(size_t capacity) {
    Node::Dictionary entries;
    entries.reserve(capacity);
    return open(Node::makeDictionary(std::move(entries)));
}

bool TreeBuilder::inDictionary() const {
    return !open_.empty() && open_.back().node.kind() == Kind::Dictionary;
}

bool TreeBuilder::awaitingValue() const {
    return inDictionary() && open_.back().key.has_value();
}

bool TreeBuilder::key(std::string&& key) {
    if (!inDictionary() || awaitingValue()) {
        return false;
    }
    open_.back().key = std::move(key);
    return true;
}

bool TreeBuilder::value(Node&& scalar) {
    return !root_ && count() && place(std::move(scalar));
}

bool TreeBuilder::close() {
    if (open_.empty() || awaitingValue()) {
        return false;
    }
    Node finished = std::move(open_.back().node);
    open_.pop_back();
    return place(std::move(finished));
}

// Puts a finished value into the innermost open container, or makes it the
// root when none is open.
bool TreeBuilder::place(Node&& value) {
    if (open_.empty()) {
        root_ = std::move(value);
        return true;
    }
    Frame& frame = open_.back();
    if (frame.node.kind() == Kind::Array) {
        frame.node.array().push_back(std::move(value));
        return true;
    }
    if (!frame.key) {
        return false;
    }
    Node::Dictionary& entries = frame.node.dictionary();
    if (const std::optional<size_t> at = findKey(frame, *frame.key)) {
        entries[*at].second = std::move(value);
        frame.key.reset();
        return true;
    }
    if (frame.positions) {
        frame.positions->emplace(*frame.key, entries.size());
    }
    entries.emplace_back(std::move(*frame.key), std::move(value));
    frame.key.reset();
    if (!frame.positions && entries.size() == kIndexedSize) {
        frame.positions = std::make_unique<Index>();
        for (size_t i = 0; i < entries.size(); ++i) {
            frame.positions->emplace(entries[i].first, i);
        }
    }
    return true;
}

std::optional<size_t> TreeBuilder::findKey(Frame& frame, const std::string& key) {
    const Node::Dictionary& entries = frame.node.dictionary();
    if (!frame.positions) {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].first == key) {
                return i;
            }
        }
        return std::nullopt;
    }
    const auto at = frame.positions->find(key);
    return at == frame.positions->end() ? std::nullopt : std::optional<size_t>(at->second);
}

std::optional<Node> TreeBuilder::finish() {
    if (!done()) {
        return std::nullopt;
    }
    return std::move(root_);
}

} // namespace nyx::plist::detail
