// A dictionary's entries with repeated keys folded, in linear time.
#include "UniqueEntries.h"

#include <string_view>
#include <unordered_map>

namespace nyx::plist::detail {

std::vector<EntryRef> uniqueEntries(const Node::Dictionary& entries) {
    std::vector<EntryRef> out;
    out.reserve(entries.size());
    std::unordered_map<std::string_view, size_t> positions;
    positions.reserve(entries.size());
    for (const auto& [key, value] : entries) {
        const auto [at, isNew] = positions.try_emplace(key, out.size());
        if (isNew) {
            out.push_back({&key, &value});
        } else {
            out[at->second].value = &value;
        }
    }
    return out;
}

} // namespace nyx::plist::detail
