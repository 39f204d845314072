// A dictionary's entries with repeated keys folded. Dictionaries from the
// readers never repeat a key, so the common case is only asked whether any
// key repeats: pairwise for a few entries, by a sort for more. Both the sort
// and the index of the fold are ordered rather than hashed, so that no
// crafted set of colliding keys makes them slow.
#include "UniqueEntries.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace nyx::plist::detail {
bool repeatsAKey(const Node::Dictionary& entries) {
    if (entries.size() <= kPairwiseKeys) {
        for (size_t i = 1; i < entries.size(); ++i) {
            for (size_t j = 0; j < i; ++j) {
                if (entries[i].first == entries[j].first) {
                    return true;
                }
            }
        }
        return false;
    }
    std::vector<std::string_view> keys;
    keys.reserve(entries.size());
    for (const Node::Entry& entry : entries) {
        keys.emplace_back(entry.first);
    }
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

void appendUniqueEntries(const Node::Dictionary& entries, std::vector<EntryRef>& out) {
    if (!repeatsAKey(entries)) {
        for (const auto& [key, value] : entries) {
            out.push_back({&key, &value});
        }
        return;
    }
    std::map<std::string_view, size_t> positions;
    for (const auto& [key, value] : entries) {
        const auto [at, isNew] = positions.try_emplace(key, out.size());
        if (isNew) {
            out.push_back({&key, &value});
        } else {
            out[at->second].value = &value;
        }
    }
}

} // namespace nyx::plist::detail
