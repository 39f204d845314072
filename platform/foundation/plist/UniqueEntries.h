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

std::vector<EntryRef> uniqueEntries(const Node::Dictionary& entries);

} // namespace nyx::plist::detail
