// Node's constructors, copies, comparison and destruction. Copying, comparing
// and destroying walk the tree with an explicit stack: a tree read from a
// file may nest a million levels, far more than the call stack holds.
#include "PropertyList.h"

#include <cmath>
#include <limits>

namespace nyx::plist {
namespace {

bool sameReal(double lhs, double rhs) {
    if (std::isnan(lhs) || std::isnan(rhs)) {
        return std::isnan(lhs) && std::isnan(rhs);
    }
    return lhs == rhs && std::signbit(lhs) == std::signbit(rhs);
}

// Compares everything but children; containers compare their sizes and keys.
bool sameShallow(const Node& lhs, const Node& rhs) {
    if (lhs.kind() != rhs.kind()) {
        return false;
    }
    switch (lhs.kind()) {
    case Kind::Boolean:
        return lhs.boolean() == rhs.boolean();
    case Kind::Integer:
        return lhs.unsignedInteger() == rhs.unsignedInteger() &&
               lhs.isUnsigned() == rhs.isUnsigned();
    case Kind::Real:
        return sameReal(lhs.real(), rhs.real());
    case Kind::String:
        return lhs.string() == rhs.string();
    case Kind::Data:
        return lhs.data() == rhs.data();
    case Kind::Date:
        return sameReal(lhs.date(), rhs.date());
    case Kind::Array:
        return lhs.array().size() == rhs.array().size();
    case Kind::Dictionary: {
        const Node::Dictionary& a = lhs.dictionary();
        const Node::Dictionary& b = rhs.dictionary();
        if (a.size() != b.size()) {
            return false;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].first != b[i].first) {
                return false;
            }
        }
        return true;
    }
    }
    return false;
}

// A copy of `node` whose containers hold default nodes in place of children.
Node shallowCopy(const Node& node) {
    if (node.kind() == Kind::Array) {
        return Node::makeArray(Node::Array(node.array().size()));
    }
    if (node.kind() == Kind::Dictionary) {
        Node::Dictionary entries;
        entries.reserve(node.dictionary().size());
        for (const auto& entry : node.dictionary()) {
            entries.emplace_back(entry.first, Node());
        }
        return Node::makeDictionary(std::move(entries));
    }
    switch (node.kind()) {
    case Kind::Boolean:
        return Node::makeBoolean(node.boolean());
    case Kind::Integer:
        return node.isUnsigned() ? Node::makeUnsigned(node.unsignedInteger())
                                 : Node::makeInteger(node.integer());
    case Kind::Real:
        return Node::makeReal(node.real());
    case Kind::String:
        return Node::makeString(node.string());
    case Kind::Data:
        return Node::makeData(node.data());
    case Kind::Date:
        return Node::makeDate(node.date());
    default:
        return Node();
    }
}

Node& childOf(Node& node, size_t i) {
    return node.kind() == Kind::Array ? node.array()[i] : node.dictionary()[i].second;
}

const Node& childOf(const Node& node, size_t i) {
    return node.kind() == Kind::Array ? node.array()[i] : node.dictionary()[i].second;
}

size_t childCount(const Node& node) {
    if (node.kind() == Kind::Array) {
        return node.array().size();
    }
    return node.kind() == Kind::Dictionary ? node.dictionary().size() : 0;
}

} // namespace

Node::Node(const Node& other) : Node(shallowCopy(other)) {
    // Each pending pair is a source container and its copy, whose children
    // are still default nodes. Child vectors are never resized once their
    // elements' addresses are on the stack.
    std::vector<std::pair<const Node*, Node*>> pending;
    if (other.isContainer()) {
        pending.emplace_back(&other, this);
    }
    while (!pending.empty()) {
        const auto [source, target] = pending.back();
        pending.pop_back();
        for (size_t i = 0; i < childCount(*source); ++i) {
            const Node& child = childOf(*source, i);
            Node& copy = childOf(*target, i);
            copy = shallowCopy(child);
            if (child.isContainer()) {
                pending.emplace_back(&child, &copy);
            }
        }
    }
}

Node& Node::operator=(const Node& other) {
    if (this != &other) {
        *this = Node(other);
    }
    return *this;
}

Node& Node::operator=(Node&& other) noexcept {
    if (this != &other) {
        // The old value is destroyed through ~Node, which does not recurse.
        Node old(std::move(*this));
        value_ = std::move(other.value_);
    }
    return *this;
}

// Only children that have children of their own are moved out; leaves and
// empty containers die in place, since their destructors do not nest.
void Node::releaseChildrenInto(std::vector<Node>& out) {
    if (auto* items = std::get_if<Array>(&value_)) {
        for (Node& item : *items) {
            if (childCount(item) != 0) {
                out.push_back(std::move(item));
            }
        }
        items->clear();
    } else if (auto* entries = std::get_if<Dictionary>(&value_)) {
        for (Entry& entry : *entries) {
            if (childCount(entry.second) != 0) {
                out.push_back(std::move(entry.second));
            }
        }
        entries->clear();
    }
}

void Node::releaseTree() {
    if (childCount(*this) == 0) {
        return;
    }
    // Children with children are moved out before their node dies, so every
    // node that is destroyed has no grandchildren left and the destructor
    // never nests more than one level.
    std::vector<Node> pending;
    releaseChildrenInto(pending);
    while (!pending.empty()) {
        Node last = std::move(pending.back());
        pending.pop_back();
        last.releaseChildrenInto(pending);
    }
}

Node Node::makeUnsigned(uint64_t value) {
    const bool aboveSigned = value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    return holding(Integer{value, aboveSigned});
}

Node Node::makeString(std::string value) {
    return holding(std::move(value));
}

Node Node::makeData(Bytes value) {
    return holding(std::move(value));
}

Node Node::makeArray(Array items) {
    return holding(std::move(items));
}

Node Node::makeDictionary(Dictionary entries) {
    return holding(std::move(entries));
}

bool operator==(const Node& lhs, const Node& rhs) {
    std::vector<std::pair<const Node*, const Node*>> pending{{&lhs, &rhs}};
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        if (!sameShallow(*a, *b)) {
            return false;
        }
        for (size_t i = 0; i < childCount(*a); ++i) {
            pending.emplace_back(&childOf(*a, i), &childOf(*b, i));
        }
    }
    return true;
}

} // namespace nyx::plist
