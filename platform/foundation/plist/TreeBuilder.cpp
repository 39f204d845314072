// The tree builder shared by the XML and binary readers.
#include "TreeBuilder.h"

#include "UniqueEntries.h"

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
    open_.push_back(Frame{std::move(container), std::nullopt, dropping(), false});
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

bool TreeBuilder::dropping() const {
    return !open_.empty() && (open_.back().dropped || open_.back().dropsNext);
}

bool TreeBuilder::key(std::string&& key) {
    if (!inDictionary() || awaitingValue()) {
        return false;
    }
    Frame& frame = open_.back();
    frame.dropsNext = rootKey_ && open_.size() == 1 && !rootKey_(key);
    // The key of a dropped entry is left unmoved with the caller: nothing
    // reads it again.
    if (frame.dropped || frame.dropsNext) {
        frame.key.emplace();
    } else {
        frame.key = std::move(key);
    }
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
        if (!frame.dropped) {
            frame.node.array().push_back(std::move(value));
        }
        return true;
    }
    if (!frame.key) {
        return false;
    }
    if (!frame.dropped && !frame.dropsNext) {
        frame.node.dictionary().emplace_back(std::move(*frame.key), std::move(value));
    }
    frame.key.reset();
    frame.dropsNext = false;
    return true;
}

// Keeps each key at its first position with its last value.
void TreeBuilder::mergeRepeatedKeys(Node::Dictionary& entries) {
    // A small dictionary is asked first, which costs no allocation; most
    // repeat nothing.
    if (entries.size() < 2 || (entries.size() <= kPairwiseKeys && !repeatsAKey(entries))) {
        return;
    }
    // Any strict order of the keys groups equal ones. Each key is sorted by
    // its first eight bytes (as a big-endian number, so that the order is
    // that of the bytes) and its length: keys of up to eight bytes, the
    // usual kind, compare as two integers, and only longer keys that share
    // both are compared byte by byte. Positions fit 32 bits: a dictionary
    // has fewer entries than maxNodes.
    struct Sorted {
        uint64_t prefix;
        uint32_t size;
        uint32_t position;
    };
    std::vector<Sorted> sorted(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& key = entries[i].first;
        uint64_t prefix = 0;
        for (size_t b = 0; b < 8; ++b) {
            prefix = prefix << 8 | (b < key.size() ? static_cast<uint8_t>(key[b]) : 0);
        }
        // Keys longer than 4 GiB cannot be read (maxBytes is far smaller).
        sorted[i] = {prefix, static_cast<uint32_t>(key.size()), static_cast<uint32_t>(i)};
    }
    // The order of the bytes after the first eight, for keys that agree in
    // those and in length.
    const auto rest = [&entries](const Sorted& a, const Sorted& b) {
        return a.size <= 8 ? 0
                           : entries[a.position].first.compare(8, std::string::npos,
                                                               entries[b.position].first, 8);
    };
    const auto before = [&rest](const Sorted& a, const Sorted& b) {
        if (a.prefix != b.prefix || a.size != b.size) {
            return a.prefix != b.prefix ? a.prefix < b.prefix : a.size < b.size;
        }
        const int order = rest(a, b);
        return order != 0 ? order < 0 : a.position < b.position;
    };
    const auto same = [&rest](const Sorted& a, const Sorted& b) {
        return a.prefix == b.prefix && a.size == b.size && rest(a, b) == 0;
    };
    std::sort(sorted.begin(), sorted.end(), before);
    std::vector<bool> dropped;
    for (size_t i = 1; i < sorted.size(); ++i) {
        const Sorted& first = sorted[i - 1];
        if (!same(first, sorted[i])) {
            continue;
        }
        if (dropped.empty()) {
            dropped.resize(entries.size());
        }
        // Within a run of one key, positions ascend: the run's first entry
        // takes each later value in turn, ending with the last.
        size_t run = i;
        for (; run < sorted.size() && same(first, sorted[run]); ++run) {
            entries[first.position].second = std::move(entries[sorted[run].position].second);
            dropped[sorted[run].position] = true;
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
