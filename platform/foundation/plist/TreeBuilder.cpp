// The tree builder shared by the XML and binary readers.
#include "TreeBuilder.h"

#include <algorithm>
#include <cstdint>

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
    open_.push_back(Frame{std::move(container), std::nullopt});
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
    if (finished.kind() == Kind::Dictionary) {
        mergeRepeatedKeys(finished.dictionary());
    }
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
    frame.node.dictionary().emplace_back(std::move(*frame.key), std::move(value));
    frame.key.reset();
    return true;
}

// Keeps each key at its first position with its last value.
void TreeBuilder::mergeRepeatedKeys(Node::Dictionary& entries) {
    if (entries.size() < 2) {
        return;
    }
    // Positions fit 32 bits: a dictionary has fewer entries than maxNodes.
    std::vector<uint32_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<uint32_t>(i);
    }
    // Any strict order of the keys groups equal ones; lengths first spares
    // most comparisons of bytes.
    const auto before = [&entries](uint32_t a, uint32_t b) {
        const std::string& ka = entries[a].first;
        const std::string& kb = entries[b].first;
        if (ka.size() != kb.size()) {
            return ka.size() < kb.size();
        }
        const int bytes = ka.compare(kb);
        return bytes != 0 ? bytes < 0 : a < b;
    };
    std::sort(order.begin(), order.end(), before);
    std::vector<bool> dropped;
    for (size_t i = 1; i < order.size(); ++i) {
        const uint32_t first = order[i - 1];
        if (entries[order[i]].first != entries[first].first) {
            continue;
        }
        if (dropped.empty()) {
            dropped.resize(entries.size());
        }
        // Within a run of one key, positions ascend: the run's first entry
        // takes each later value in turn, ending with the last.
        size_t run = i;
        while (run < order.size() && entries[order[run]].first == entries[first].first) {
            entries[first].second = std::move(entries[order[run]].second);
            dropped[order[run]] = true;
            ++run;
        }
        i = run;
    }
    if (dropped.empty()) {
        return;
    }
    size_t kept = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!dropped[i]) {
            if (kept != i) {
                entries[kept] = std::move(entries[i]);
            }
            ++kept;
        }
    }
    entries.erase(entries.begin() + static_cast<long>(kept), entries.end());
}

std::optional<Node> TreeBuilder::finish() {
    if (!done()) {
        return std::nullopt;
    }
    return std::move(root_);
}

} // namespace nyx::plist::detail
