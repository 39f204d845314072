// The entries of a dictionary as a reader sees them: a key given twice keeps
// its first position and takes its last value. Both writers write this, so
// that what they write reads back as the tree they were given.
#pragma once

#include "PropertyList.h"

#include <vector>

namespace nyx::plist::detail {

struct EntryRef {
    const std::string* key;
    const Node* value;
};

// Whether any key of the dictionary is given twice. Dictionaries of up to
// kPairwiseKeys entries are compared pairwise, without allocating; larger
// ones by a sort of their keys.
inline constexpr size_t kPairwiseKeys = 16;
bool repeatsAKey(const Node::Dictionary& entries);

// Appends the entries to `out`, which a writer keeps from one dictionary to
// the next so that writing a dictionary allocates nothing.
void appendUniqueEntries(const Node::Dictionary& entries, std::vector<EntryRef>& out);

} // namespace nyx::plist::detail
