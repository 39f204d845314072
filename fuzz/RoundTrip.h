// The property every fuzz target checks on a tree it parsed: both writers
// accept it (XML may refuse what it cannot carry) and what they write reads
// back as the same tree. XML dates hold whole seconds, so the XML copy is
// compared with the tree's dates rounded down.
#pragma once

#include "PropertyList.h"

#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

namespace nyx::plist::fuzz {

// The same tree with every date rounded down to the whole second. XML
// writes an instant, which has no sign of zero: a date of -0.0 seconds reads
// back as +0.0, the same moment, so the copy's dates carry no negative zero
// either (adding +0.0 turns -0.0 into +0.0 and changes nothing else).
inline Node wholeSeconds(const Node& tree) {
    Node copy = tree;
    std::vector<Node*> pending{&copy};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (node->kind() == Kind::Date) {
            *node = Node::makeDate(std::floor(node->date()) + 0.0);
        } else if (node->kind() == Kind::Array) {
            for (Node& item : node->array()) {
                pending.push_back(&item);
            }
        } else if (node->kind() == Kind::Dictionary) {
            for (Node::Entry& entry : node->dictionary()) {
                pending.push_back(&entry.second);
            }
        }
    }
    return copy;
}

// Our own output may be larger than the input was; only its size is allowed
// to exceed the default limits.
inline Limits roomyFor(size_t size) {
    Limits limits;
    limits.maxBytes = std::max(limits.maxBytes, size);
    return limits;
}

inline void checkRoundTrip(const Node& tree) {
    const std::optional<std::vector<uint8_t>> binary = toBinary(tree);
    if (!binary || !(parse(*binary, roomyFor(binary->size())) == tree)) {
        std::abort();
    }
    const std::optional<std::string> xml = toXml(tree);
    if (!xml) {
        return; // a lone surrogate, a control character or a far date
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(xml->data());
    const std::optional<Node> back = parse(std::span(bytes, xml->size()), roomyFor(xml->size()));
    if (!back || !(*back == wholeSeconds(tree))) {
        std::abort();
    }
}

} // namespace nyx::plist::fuzz
