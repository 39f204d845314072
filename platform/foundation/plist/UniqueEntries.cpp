// A dictionary's entries with repeated keys folded. The index is ordered
// rather than hashed so that no crafted set of colliding keys makes it slow.
#include "UniqueEntries.h"

#include <map>
#include <string_view>

namespace nyx::plist::detail {

std::vector<EntryRef> uniqueEntries(const Node::Dictionary& entries) {
    std::vector<EntryRef> out;
    out.reserve(entries.size());
    std::map<std::string_view, size_t> positions;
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
